#include "sightwatch.h"

#include "qtdvd.h"
#include "windowsight.h"

#include <QEvent>

namespace {
// How often the window's sight is looked at: a few frames are drawn unseen at most, and the
// first frame after the window shows again comes within that.
constexpr int lookIntervalMs = 250;
} // namespace

SightWatch::SightWatch(QtDvd *widget)
    : QObject(widget),
      widget(widget)
{
    // Some news of a window (on X11, its being covered) comes only to those who asked before it
    // was mapped: the window is followed as soon as it has its native window, on its first show
    // at the latest, which comes before the mapping.
    followWindow();
    widget->window()->installEventFilter(this);
    startTimer(lookIntervalMs, Qt::CoarseTimer);
}

SightWatch::~SightWatch()
{
    if (followedWindow != 0)
        WindowSight::forget(followedWindow);
}

bool SightWatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
        followWindow();
    return false;
}

// The native window may come late (a window is given one when first shown) or be replaced.
qint64 SightWatch::followWindow()
{
    const qint64 window = qint64(widget->window()->internalWinId());
    if (window != followedWindow) {
        if (followedWindow != 0)
            WindowSight::forget(followedWindow);
        if (window != 0)
            WindowSight::follow(window);
        followedWindow = window;
    }
    return window;
}

// Nothing is decided before the window exists.
void SightWatch::timerEvent(QTimerEvent *)
{
    const qint64 window = followWindow();
    if (window != 0)
        widget->holdFrames(!WindowSight::canBeSeen(window));
}
