#pragma once

#include <QString>

class QProcess;

// How a process that was waited for ended, in words that a failed comparison prints in full:
//     QCOMPARE(howEnded(saver), endedWith(0));
// "exit code N" for a process that ended by itself, "crashed (...)" for one that a signal ended
// or that was killed, "still running" for one that has not ended.
QString howEnded(const QProcess &process);

// What howEnded says of a process that ended by itself with `code`.
QString endedWith(int code);
