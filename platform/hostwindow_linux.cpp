#include "hostwindow_linux.h"
#include "xcbsupport.h"

// The host's handle names an X window. A Wayland client can neither look a window up by a number
// nor draw into another program's: there no handle names a window.
namespace HostWindow {

using XcbSupport::runsOnX11;

bool adopt(std::int64_t child, std::int64_t host)
{
    return runsOnX11() && HostWindowX11::adopt(child, host);
}

Size clientSize(std::int64_t host)
{
    return runsOnX11() ? HostWindowX11::clientSize(host) : Size{};
}

bool exists(std::int64_t host)
{
    return runsOnX11() && HostWindowX11::exists(host);
}

bool isRootWindow(std::int64_t host)
{
    return runsOnX11() && HostWindowX11::isRootWindow(host);
}

bool setOwner(std::int64_t window, std::int64_t owner)
{
    return runsOnX11() && HostWindowX11::setOwner(window, owner);
}

Rect frame(std::int64_t window)
{
    return runsOnX11() ? HostWindowX11::frame(window) : Rect{};
}

// An X window has no frame of its own: its whole inside is the client area.
Rect clientArea(std::int64_t host)
{
    return frame(host);
}

bool isShown(std::int64_t host)
{
    return runsOnX11() && HostWindowX11::isShown(host);
}

// Every X11 preview is a child of its host: nothing to keep.
void keepOver(std::int64_t, std::int64_t, KeptOver &) { }

// A child window of another client's shows what its own client draws into it: XEmbed and
// XScreenSaver's hacks rely on it.
bool showsAdoptedWindows()
{
    return runsOnX11();
}

} // namespace HostWindow
