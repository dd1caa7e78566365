#include "hostwatch.h"

#include "devicepixels.h"
#include "hostwindow.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

constexpr int watchIntervalMs = 100;

} // namespace

HostWatch::HostWatch(qint64 host, QWindow *window, Placement placement)
    : QObject(window),
      hostWindow(host),
      window(window),
      placement(placement),
      followedArea(hostArea())
{
    startTimer(watchIntervalMs, Qt::CoarseTimer);
}

// Inside the host only its size matters: a child's place counts from the host's corner.
QRect HostWatch::hostArea() const
{
    if (placement == Placement::Inside) {
        const HostWindow::Size size = HostWindow::clientSize(hostWindow);
        return QRect(0, 0, size.width, size.height);
    }
    const HostWindow::Rect area = HostWindow::clientArea(hostWindow);
    return QRect(area.x, area.y, area.width, area.height);
}

// A window over the host hides while the host is off the screen (its settings page minimised or
// hidden), as a child would: the window system does not hide it with a host of another program's,
// and the hidden window draws nothing. Shown again, it comes above the page anew. While it shows,
// it is kept owned by the host's top-level window, which the library takes away again whenever it
// shows the window. False while the window is hidden with the host.
bool HostWatch::followHostShown()
{
    const bool hostShown = HostWindow::isShown(hostWindow);
    if (!hostShown && window->isVisible()) {
        hiddenWithHost = true;
        window->hide();
    } else if (hostShown && hiddenWithHost) {
        hiddenWithHost = false;
        window->show();
    }
    if (window->isVisible())
        HostWindow::setOwner(std::int64_t(window->winId()), hostWindow);
    return !hiddenWithHost;
}

QRect HostWatch::wantedGeometry() const
{
    return geometryFor(hostArea());
}

// The window's geometry for the host's `area`, in device pixels.
QRect HostWatch::geometryFor(const QRect &area) const
{
    if (area.isEmpty())
        return {};
    const qreal ratio = window->devicePixelRatio();
    // At the host's origin for a child: the library counts a window without a parent of its own
    // from the screen's origin, so a plain resize would move it by the host's place.
    return QRect(QPoint(qFloor(area.x() / ratio), qFloor(area.y() / ratio)),
                 coveringSize(area.size(), ratio));
}

// The host gone is a normal ending, exit code 0.
void HostWatch::timerEvent(QTimerEvent *)
{
    if (!HostWindow::exists(hostWindow)) {
        QCoreApplication::quit();
        return;
    }
    if (placement == Placement::Over && !followHostShown())
        return;
    followHostArea();
    // After the move: what shows of the host is worked out from where the window now is.
    if (placement == Placement::Over)
        HostWindow::keepOver(std::int64_t(window->winId()), hostWindow, keptOver);
}

// Only a change of the host's area moves the window: a size the window cannot take (a platform's
// minimum) is not asked for again and again. A host that cannot be read (it is going) or that
// shrinks to nothing leaves the window as it is.
void HostWatch::followHostArea()
{
    const QRect area = hostArea();
    if (area.isEmpty() || area == followedArea)
        return;
    followedArea = area;
    window->setGeometry(geometryFor(area));
}
