/*
 * Prints each check's result and tallies the failures in one counter, which the summary reads
 * without resetting.
 */
#include "probechecks.h"

#include <cstdio>

namespace {

// Not synchronised, so check() must run on one thread at a time.
int failures = 0;

} // namespace

void check(bool passed, const std::string &what)
{
    std::printf("%s: %s\n", passed ? "PASS" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!passed)
        ++failures;
}

int failedChecks()
{
    return failures;
}

int checksSummary()
{
    std::printf("%d check(s) failed\n", failures);
    std::fflush(stdout);
    return failures;
}
