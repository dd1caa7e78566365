#include "waylanddesktop.h"

// Windows: no Wayland, nothing to choose.
namespace WaylandDesktop {

void choosePlatform(int, char **) { }

void confirmPlatform() { }

bool isActive()
{
    return false;
}

bool coversOnOverlay()
{
    return false;
}

void makeOverlay(QWindow *, QScreen *) { }

} // namespace WaylandDesktop
