#include "sightwatch.h"

#include "qtdvd.h"
#include "windowsight.h"

#include <QEvent>

namespace {
// How often the window's sight is looked at: a few frames are drawn unseen at most, and the
// first frame after the window shows again comes within that.
constexpr int lookIntervalMs = 250;
} // namespace

SightWatch::SightWatch(QtDvd *window)
    : QObject(window),
      window(window)
{
    // Some news of a window (on X11, its being covered) comes only to those who asked before it
    // was mapped: the window is followed as soon as it has its native window, on its first show
    // at the latest, which comes before the mapping.
    followWindow();
    window->installEventFilter(this);
    startTimer(lookIntervalMs, Qt::CoarseTimer);
}

SightWatch::~SightWatch()
{
    if (followedWindow != 0)
        WindowSight::forget(followedWindow);
}

bool SightWatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::PlatformSurface)
        followWindow();
    return false;
}

// The native window may come late (a window is given one when first shown) or be replaced. The
// top-level window is followed, which the system reports on: inside a dialog the animation's
// window is a child of the dialog's and can be seen only where the dialog can.
qint64 SightWatch::followWindow()
{
    const QWindow *topLevel = window;
    while (topLevel->parent())
        topLevel = topLevel->parent();
    const qint64 native = topLevel->handle() ? qint64(topLevel->winId()) : 0;
    if (native != followedWindow) {
        if (followedWindow != 0)
            WindowSight::forget(followedWindow);
        if (native != 0)
            WindowSight::follow(native);
        followedWindow = native;
    }
    return native;
}

// Nothing is decided before the window exists.
void SightWatch::timerEvent(QTimerEvent *)
{
    const qint64 native = followWindow();
    if (native != 0)
        window->holdFrames(!WindowSight::canBeSeen(native));
}
