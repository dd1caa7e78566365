#include "windowsight.h"

#include <QGuiApplication>
#include <QWindow>

// What Qt knows of the window. On Wayland that is what the compositor keeps drawing: it only asks
// a surface for frames while it draws it, so an output powered off, a workspace not shown, a
// surface hidden get no frame callbacks. Qt's Wayland platform counts a window whose callback has
// not come within a tenth of a second as not exposed, and as exposed again when one comes (the
// one asked for with the last frame arrives once the compositor draws the surface again). The
// window is found by its handle among the application's windows; one that has gone cannot be
// seen.
bool WindowSight::Answers::canBeSeen(std::int64_t window)
{
    for (QWindow *candidate : QGuiApplication::allWindows()) {
        // Asking a window without a native window for its handle would make one.
        if (candidate->handle() && std::int64_t(candidate->winId()) == window)
            return candidate->isVisible() && candidate->isExposed();
    }
    return false;
}
