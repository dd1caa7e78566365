#include "hostembedding.h"

#include "devicepixels.h"
#include "hostsizefollower.h"
#include "hostwindow.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {

qint64 readHandle(const QString &handle)
{
    return handle.toLongLong(nullptr, 10);
}

constexpr unsigned long hostWaitStepMs = 500;
constexpr int hostWaitSteps = 6;
constexpr int hostWatchIntervalMs = 100;

} // namespace

bool waitForHost(const QString &handle)
{
    const qint64 host = readHandle(handle);
    for (int step = 0; step < hostWaitSteps; ++step) {
        if (HostWindow::exists(host))
            return true;
        QThread::msleep(hostWaitStepMs);
    }
    return HostWindow::exists(host);
}

bool hostExists(const QString &handle)
{
    return HostWindow::exists(readHandle(handle));
}

bool embedInHost(QWindow *window, const QString &handle)
{
    const qint64 host = readHandle(handle);
    window->setFlags(Qt::FramelessWindowHint);
    // winId() creates the native window now, while it is hidden, so that it is already inside
    // the host when it first appears.
    if (!HostWindow::adopt(std::int64_t(window->winId()), host))
        return false;
    const HostWindow::Size size = HostWindow::clientSize(host);
    window->setPosition(QPoint(0, 0));
    // The host measures in device pixels, the window in logical ones.
    window->resize(coveringSize(QSize(size.width, size.height), window->devicePixelRatio()));
    new HostSizeFollower(host, window);
    new HostWatch(host, window);
    return true;
}

void showOwnedBy(QWidget *window, const QString &handle)
{
    const qint64 owner = readHandle(handle);
    if (handle.isEmpty() || !HostWindow::exists(owner)) {
        window->show();
        return;
    }
    window->adjustSize();
    const HostWindow::Rect frame = HostWindow::frame(owner);
    // The host measures in device pixels, the widget in logical ones.
    const qreal ratio = window->devicePixelRatioF();
    const QPoint centre(qRound((frame.x + frame.width / 2.0) / ratio),
                        qRound((frame.y + frame.height / 2.0) / ratio));
    window->move(centre - QPoint(window->width() / 2, window->height() / 2));
    window->show();
    // Only once it shows: while showing a window, the library gives it the owner it knows of
    // (none for a window without a parent).
    HostWindow::setOwner(std::int64_t(window->winId()), owner);
}

HostWatch::HostWatch(qint64 host, QObject *parent)
    : QObject(parent),
      hostWindow(host)
{
    startTimer(hostWatchIntervalMs, Qt::CoarseTimer);
}

// The host going away is how the host ends the preview: a normal ending, exit code 0.
void HostWatch::timerEvent(QTimerEvent *)
{
    if (!HostWindow::exists(hostWindow))
        QCoreApplication::quit();
}
