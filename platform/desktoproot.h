#pragma once

#include <cstdint>

// The window that the desktop is drawn on, for the XScreenSaver hack's -root. Each window system
// answers through an object of its family (platform.h).
namespace DesktopRoot {

// The virtual root that a window manager lays over the root window (a child of the root carrying
// __SWM_VROOT, which names it) where there is one, else the root window itself; 0 where no such
// window can be had (Windows, Wayland).
std::int64_t window();

// What a family answers; as given here where no such window can be had.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual std::int64_t window() { return 0; }
};

} // namespace DesktopRoot
