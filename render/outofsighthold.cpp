#include "outofsighthold.h"

#include "windowsight.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
// How often the window's sight is looked at: a few frames are drawn unseen at most, and the
// first frame after the window shows again comes within that.
constexpr int lookIntervalMs = 250;

// The top-level native window `shown` appears in, which the system reports on: inside a dialog or
// a host the animation can be seen only where that window can. 0 while it has none.
qint64 topLevelNativeWindow(const QObject *shown)
{
    if (const auto *widget = qobject_cast<const QWidget *>(shown))
        return qint64(widget->window()->internalWinId());
    const auto *window = qobject_cast<const QWindow *>(shown);
    while (window->parent())
        window = window->parent();
    return window->handle() ? qint64(window->winId()) : 0;
}
} // namespace

OutOfSightHold::OutOfSightHold(QObject *shown, std::function<void(bool held)> holdFrames)
    : QObject(shown),
      shown(shown),
      holdFrames(std::move(holdFrames))
{
    // Some news of a window (on X11, its being covered) comes only to those who asked before it
    // was mapped: the window is followed as soon as it has its native window, on its first show
    // at the latest, which comes before the mapping.
    followWindow();
    shown->installEventFilter(this);
    startTimer(lookIntervalMs, Qt::CoarseTimer);
}

OutOfSightHold::~OutOfSightHold()
{
    if (followedWindow != 0)
        WindowSight::forget(followedWindow);
}

bool OutOfSightHold::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::PlatformSurface)
        followWindow();
    // A window sets its drawing up and starts its repaints as it is first shown, in the resize
    // that the toolkit sends just before the first exposure: one that nobody can see from its
    // start (on an output that is off) is held before it starts them.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Expose)
        look();
    return false;
}

// The native window may come late (a window is given one when first shown) or be replaced.
qint64 OutOfSightHold::followWindow()
{
    const qint64 native = topLevelNativeWindow(shown);
    if (native != followedWindow) {
        if (followedWindow != 0)
            WindowSight::forget(followedWindow);
        if (native != 0)
            WindowSight::follow(native);
        followedWindow = native;
    }
    return native;
}

void OutOfSightHold::timerEvent(QTimerEvent *)
{
    look();
}

// Nothing is decided before the window exists.
void OutOfSightHold::look()
{
    const qint64 native = followWindow();
    if (native != 0)
        holdFrames(!WindowSight::canBeSeen(native));
}
