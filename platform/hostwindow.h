#pragma once

#include <cstdint>

// What preview and configuration mode need to know of a foreign window, the screen-saver host's,
// given by its native handle. Each window system answers through an object of its family
// (platform.h). Plain C++ on purpose, so that the Windows file also builds and runs in its own
// checks without Qt.
namespace HostWindow {

struct Size
{
    int width = 0;
    int height = 0;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Makes the native window `child` a child of `host`; the child then draws inside the host's
// client area, positioned relative to it. False when the host refuses it (a window that cannot
// have children, one that has gone): the child is then left as it was, outside the host.
// Adopted, the child goes with the host, at any moment: where a frame drawn into it then could
// go wrong in the GL driver (X11), that frame ends the process with exit code 0 instead, the
// host's going being the preview's normal ending.
bool adopt(std::int64_t child, std::int64_t host);

// The size of the host's client area in pixels; an empty size when it cannot be read.
Size clientSize(std::int64_t host);

// Whether the handle names a window that exists now. Never aborts the process for a handle
// that names no window.
bool exists(std::int64_t host);

// Whether the handle names the whole screen rather than a window of the host's: the root window
// (on Windows the desktop window), or on X11 a virtual root that stands in for it, a window
// named by the __SWM_VROOT property of one of the root's children (window managers with virtual
// desktops and XScreenSaver mark theirs so). A preview there would cover the screen and run for
// good, as nothing ends it.
bool isRootWindow(std::int64_t host);

// Makes `owner` the owner of the top-level native window `window`: the system keeps the window
// above its owner (and on Windows hides it with it). False when either names no window.
bool setOwner(std::int64_t window, std::int64_t owner);

// What keepOver last saw of the stacking order, kept by its caller from one call to the next.
struct KeptOver
{
    // The window right above the kept one; -1 before the first call.
    std::int64_t windowAbove = -1;
};

// Keeps the top-level window `window`, laid over the host's client area and owned by the host's
// top-level window (setOwner), in the host's place in the stacking order: right above that
// top-level window, below whatever is above it. It shows only the part of the host's client area
// that the user sees: inside every window that holds the host, outside every window above the
// host's top-level window. Called again at every look at the host; changes nothing while all is
// as it should be. Only where adopted windows do not show (showsAdoptedWindows): elsewhere a
// child does all this by itself, and the call does nothing.
void keepOver(std::int64_t window, std::int64_t host, KeptOver &state);

// The window's outer rectangle on the screen, in pixels; an empty one when it cannot be read.
Rect frame(std::int64_t window);

// The host's client area on the screen, in pixels; an empty one when it cannot be read.
Rect clientArea(std::int64_t host);

// Whether the host is on the screen: it and every window that holds it are shown, and the
// top-level window that holds it is not minimised.
bool isShown(std::int64_t host);

// Whether the window system shows what this process draws into a window that it made a child of
// another process's window. Windows and X11 do. Wine does not: it shows nothing that one process
// draws into a window whose top-level window belongs to another, whether through GL or GDI, so
// that a preview adopted into the host stays invisible there.
bool showsAdoptedWindows();

// What a family answers; as given here where no handle names a window, as on Wayland, where a
// client can neither look a window up by a number nor draw into another program's.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual bool adopt(std::int64_t, std::int64_t) { return false; }
    virtual Size clientSize(std::int64_t) { return {}; }
    virtual bool exists(std::int64_t) { return false; }
    virtual bool isRootWindow(std::int64_t) { return false; }
    virtual bool setOwner(std::int64_t, std::int64_t) { return false; }
    virtual void keepOver(std::int64_t, std::int64_t, KeptOver &) { }
    virtual Rect frame(std::int64_t) { return {}; }
    virtual Rect clientArea(std::int64_t) { return {}; }
    virtual bool isShown(std::int64_t) { return false; }
    virtual bool showsAdoptedWindows() { return false; }
};

} // namespace HostWindow
