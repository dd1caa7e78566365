/*
 * Runs command-line helpers to their end, reporting failure as a null array, which xrandr() turns
 * into false.
 */
#include "runtool.h"

#include "processend.h"

#include <QProcess>

QByteArray runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess tool;
    tool.start(program, arguments);
    // A program that cannot be started fails this wait too, so it gives a null array just as a
    // timeout does.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(1000);
        return {};
    }
    if (howEnded(tool) != endedWith(0))
        return {};
    const QByteArray output = tool.readAllStandardOutput();
    // An empty but successful output is still a success.
    return output.isNull() ? QByteArray("") : output;
}

bool xrandr(const QStringList &arguments)
{
    return !runTool(QStringLiteral("xrandr"), arguments).isNull()
        && !runTool(QStringLiteral("xrandr"), {QStringLiteral("--query")}).isNull();
}

bool restoreTwoScreens()
{
    return xrandr({"--output", "DUMMY0", "--mode", "800x600", "--pos", "0x0", "--output", "DUMMY1",
                   "--mode", "640x480", "--right-of", "DUMMY0"});
}
