#include "windowsight_linux.h"
#include "waylanddesktop.h"
#include "windowsight.h"

// On Wayland what can be seen is what the compositor keeps drawing; nothing needs following.
namespace WindowSight {

void follow(std::int64_t window)
{
    if (!WaylandDesktop::isActive())
        WindowSightX11::follow(window);
}

void forget(std::int64_t window)
{
    if (!WaylandDesktop::isActive())
        WindowSightX11::forget(window);
}

bool canBeSeen(std::int64_t window)
{
    if (WaylandDesktop::isActive())
        return WindowSightWayland::canBeSeen(window);
    return WindowSightX11::canBeSeen(window);
}

} // namespace WindowSight
