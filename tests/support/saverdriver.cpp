#include "saverdriver.h"

#include "processend.h"
#include "runtool.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {
constexpr int startTimeoutMs = 30000;

void sortByPlace(QList<QRect> *rectangles)
{
    std::sort(rectangles->begin(), rectangles->end(), [](const QRect &a, const QRect &b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    });
}

} // namespace

// Polls `ready` about every 50 ms until it holds or the time is up. While the saver runs, the
// pause is spent in QProcess's own wait, so that an early end of the saver is noticed.
template<typename Ready> bool SaverDriver::waitFor(Ready ready, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        if (process.state() == QProcess::NotRunning)
            QThread::msleep(50);
        else
            process.waitForFinished(50);
    }
    return true;
}

SaverDriver::~SaverDriver()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QStringList SaverDriver::findWindows() const
{
    // This saver's own windows only: a saver that has just ended may still show its windows for
    // a moment, until the server has dealt with its going.
    const QByteArray found = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--all"),
                                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                      QString::number(process.processId()),
                                      QStringLiteral("--class"), QStringLiteral("Lumbo3")});
    return QString::fromLatin1(found).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool SaverDriver::start(int windowCount, const QString &program, Await await)
{
    process.setProcessChannelMode(keepsStandardError ? QProcess::SeparateChannels
                                                     : QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("/s")});
    if (!process.waitForStarted(startTimeoutMs)) {
        qWarning("the saver did not start: %s", qPrintable(process.errorString()));
        return false;
    }
    if (!waitFor([&] { return findWindows().size() == windowCount || !isRunning(); },
                 startTimeoutMs)
        || !isRunning()) {
        qWarning("the saver did not show %d window(s)", windowCount);
        return false;
    }
    if (await == Await::Windows) {
        windowIds = findWindows();
        return true;
    }
    // Keys go to the focused window; without a window manager the saver takes the focus itself.
    // The windows are looked up again with the focus: a screen that the server reports anew just
    // after the start (a layout set again, even unchanged) gets a new window, and that one takes
    // the focus.
    QByteArray focus;
    const bool focused = waitFor(
        [&] {
            focus
                = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();
            windowIds = findWindows();
            return windowIds.contains(QString::fromLatin1(focus));
        },
        startTimeoutMs);
    if (!focused)
        qWarning("no saver window got the keyboard focus (the focus is on \"%s\", the saver %s)",
                 focus.constData(), isRunning() ? "runs" : "has ended");
    return focused;
}

QByteArray SaverDriver::standardError()
{
    // What came meanwhile is read from the pipe.
    if (isRunning())
        process.waitForFinished(1);
    saidSoFar += process.readAllStandardError();
    return saidSoFar;
}

QByteArrayList SaverDriver::saverLines()
{
    QByteArrayList lines = standardError().split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QByteArray &line) { return !line.startsWith("Lumbo3: "); }),
                lines.end());
    return lines;
}

bool SaverDriver::waitForSaverLine(int timeoutMs)
{
    return waitFor([&] { return !saverLines().isEmpty() || !isRunning(); }, timeoutMs)
        && !saverLines().isEmpty();
}

QRect SaverDriver::geometry(const QString &window) const
{
    const QByteArray shell
        = runTool(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    int x = 0, y = 0, width = 0, height = 0;
    for (const QByteArray &line : shell.split('\n')) {
        const int equals = line.indexOf('=');
        const QByteArray name = line.left(equals);
        const int value = line.mid(equals + 1).toInt();
        if (name == "X")
            x = value;
        else if (name == "Y")
            y = value;
        else if (name == "WIDTH")
            width = value;
        else if (name == "HEIGHT")
            height = value;
    }
    return QRect(x, y, width, height);
}

bool SaverDriver::waitForWindows(QList<QRect> rectangles)
{
    sortByPlace(&rectangles);
    QStringList found;
    QList<QRect> foundRectangles;
    const bool matched = waitFor(
        [&] {
            found = findWindows();
            foundRectangles.clear();
            for (const QString &window : qAsConst(found))
                foundRectangles << geometry(window);
            sortByPlace(&foundRectangles);
            return foundRectangles == rectangles || !isRunning();
        },
        startTimeoutMs);
    if (!matched || !isRunning()) {
        qWarning() << "the saver's windows are" << foundRectangles << "instead of" << rectangles
                   << (isRunning() ? "" : "(it has ended)");
        return false;
    }
    windowIds = found;
    return true;
}

bool SaverDriver::xdotool(const QStringList &arguments) const
{
    return !runTool(QStringLiteral("xdotool"), arguments).isNull();
}

bool SaverDriver::sync() const
{
    const QByteArray targets
        = runTool(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                   QStringLiteral("TARGETS"), QStringLiteral("-o")});
    return targets.contains("image/png");
}

bool SaverDriver::copyFrame()
{
    if (!xdotool({QStringLiteral("key"), QStringLiteral("s")}))
        return false;
    if (!waitFor([&] { return sync(); }, startTimeoutMs)) {
        qWarning("the saver put no image on the clipboard");
        return false;
    }
    return true;
}

bool SaverDriver::move(int x, int y) const
{
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)}) && sync();
}

QByteArray SaverDriver::waitForClipboardPng(int timeoutMs)
{
    // Each read is bounded by what is left of the time, so a hanging xclip cannot stretch it.
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray png;
    waitFor(
        [&] {
            png = runTool(QStringLiteral("xclip"),
                          {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                           QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")},
                          int(qMax<qint64>(1, deadline.remainingTime())));
            return !png.isEmpty();
        },
        timeoutMs);
    return png;
}

bool SaverDriver::waitForExit(int timeoutMs)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

QString SaverDriver::howEnded() const
{
    return ::howEnded(process);
}
