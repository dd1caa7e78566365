#include "qtpreview.h"

#include "hostwindow.h"

#include <QCoreApplication>
#include <QThread>
#include <QtMath>

namespace {

// Decimal, as the host writes it; white space around the digits and a plus sign are accepted,
// and text that is not a number gives 0, which names no window.
qint64 readHandle(const QString &handle)
{
    return handle.toLongLong(nullptr, 10);
}

// The fewest logical pixels that cover `pixels` device pixels at this device pixel ratio: exactly
// as many where the ratio allows it (any size at ratio 1, even sizes at 2), otherwise a device
// pixel or two more, which the host cuts off.
int coveringLength(int pixels, qreal ratio)
{
    int length = qFloor(pixels / ratio);
    while (qRound(length * ratio) < pixels)
        ++length;
    return length;
}

constexpr unsigned long hostWaitStepMs = 500;
constexpr int hostWaitSteps = 6;

} // namespace

QtPreview::QtPreview(const QString &handle, QWidget *parent)
    : QtDvd(parent),
      hostWindow(readHandle(handle))
{
    setWindowFlags(Qt::FramelessWindowHint);
    // winId() creates the native window now, while it is hidden, so that it is already inside
    // the host when it first appears.
    insideHost = HostWindow::adopt(std::int64_t(winId()), hostWindow);
    if (!insideHost)
        return;
    // The host's size is read this once: the preview keeps it even if the host changes later.
    const HostWindow::Size size = HostWindow::clientSize(hostWindow);
    move(QPoint(0, 0));
    // The host measures in device pixels, the widget in logical ones.
    const qreal ratio = devicePixelRatioF();
    resize(QSize(coveringLength(size.width, ratio), coveringLength(size.height, ratio)));
}

bool QtPreview::waitForHost(const QString &handle)
{
    const qint64 host = readHandle(handle);
    for (int step = 0; step < hostWaitSteps; ++step) {
        if (HostWindow::exists(host))
            return true;
        QThread::msleep(hostWaitStepMs);
    }
    return HostWindow::exists(host);
}

void QtPreview::showEvent(QShowEvent *event)
{
    QtDvd::showEvent(event);
    // The host was there when the window was made (see waitForHost); if it has gone since, the
    // first tick notices, as for any host that goes away.
    startTimer(1000, Qt::CoarseTimer);
}

// Both timers come here, the 25 ms repaint timer and the 1000 ms one: each tick repaints and
// tests the host, so the preview ends within a repaint tick of its host going away.
void QtPreview::timerEvent(QTimerEvent *event)
{
    QtDvd::timerEvent(event);
    if (!HostWindow::exists(hostWindow))
        QCoreApplication::quit();
}
