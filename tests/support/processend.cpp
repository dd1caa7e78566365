/*
 * Puts a process's end into text that tests can compare; the crash test precedes the exit code,
 * meaningless after a crash.
 */
#include "processend.h"

#include <QProcess>

QString howEnded(const QProcess &process)
{
    if (process.state() != QProcess::NotRunning)
        return QStringLiteral("still running");
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed (%1)").arg(process.errorString());
    return endedWith(process.exitCode());
}

QString endedWith(int code)
{
    return QStringLiteral("exit code %1").arg(code);
}
