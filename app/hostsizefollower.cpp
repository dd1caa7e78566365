#include "hostsizefollower.h"

#include "devicepixels.h"
#include "hostwindow.h"

#include <QWindow>

namespace {

constexpr int followIntervalMs = 100;

} // namespace

HostSizeFollower::HostSizeFollower(qint64 host, QWindow *window)
    : QObject(window),
      hostWindow(host),
      window(window),
      followedSize(hostSize())
{
    startTimer(followIntervalMs, Qt::CoarseTimer);
}

QSize HostSizeFollower::hostSize() const
{
    const HostWindow::Size size = HostWindow::clientSize(hostWindow);
    return QSize(size.width, size.height);
}

// Only a change of the host's size moves the window: a size the window cannot take (a platform's
// minimum) is not asked for again and again. A host that cannot be read (it is going) or that
// shrinks to nothing leaves the window as it is.
void HostSizeFollower::timerEvent(QTimerEvent *)
{
    const QSize size = hostSize();
    if (size.isEmpty() || size == followedSize)
        return;
    followedSize = size;
    // At the host's origin, where embedding put it: the library counts a window without a parent
    // of its own from the screen's origin, so a plain resize would move it by the host's place.
    window->setGeometry(QRect(QPoint(0, 0), coveringSize(size, window->devicePixelRatio())));
}
