#include "windowsight_linux.h"
#include "xcbsupport.h"

// On Wayland what can be seen is what the compositor keeps drawing; nothing needs following.
namespace WindowSight {

using XcbSupport::runsOnX11;

void follow(std::int64_t window)
{
    if (runsOnX11())
        WindowSightX11::follow(window);
}

void forget(std::int64_t window)
{
    if (runsOnX11())
        WindowSightX11::forget(window);
}

bool canBeSeen(std::int64_t window)
{
    return runsOnX11() ? WindowSightX11::canBeSeen(window) : WindowSightWayland::canBeSeen(window);
}

} // namespace WindowSight
