#pragma once

#include <string>

// The checks of a Win32 probe run under wine: each check prints a line, "PASS: what" or
// "FAIL: what", at once (so that a probe that hangs later still shows how far it came), and the
// probe's exit code is the number of checks that failed.
void check(bool passed, const std::string &what);

// How many checks have failed so far.
int failedChecks();

// Says how many checks failed, and returns that number as the probe's exit code.
int checksSummary();
