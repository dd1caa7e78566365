#include "adoptedwindowloss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace X11 {

namespace {

std::atomic<XID> adoptedWindow{0};
XErrorHandler toolkitHandler = nullptr;

// Xlib calls this for the error of any request of its own, those of the GL driver among them,
// before the call that made the request returns to its caller.
int onError(Display *display, XErrorEvent *error)
{
    const bool windowGone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (windowGone && error->resourceid == adoptedWindow.load())
        std::_Exit(0);
    return toolkitHandler ? toolkitHandler(display, error) : 0;
}

} // namespace

void endWhenAdoptedWindowGoes(xcb_window_t window)
{
    adoptedWindow.store(window);
    // Once: a second installation would take our own handler for the toolkit's.
    static std::once_flag installed;
    std::call_once(installed, [] { toolkitHandler = XSetErrorHandler(&onError); });
}

} // namespace X11
