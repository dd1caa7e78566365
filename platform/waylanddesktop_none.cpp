#include "waylanddesktop.h"

// Windows: no Wayland, nothing to choose.
namespace WaylandDesktop {

void choosePlatform(const StartRequest &) { }

QStringList confirmPlatform()
{
    return {};
}

bool isActive()
{
    return false;
}

bool coversOnOverlay()
{
    return false;
}

void makeOverlay(QWindow *, QScreen *) { }

void keepPointerHidden(QWindow *) { }

} // namespace WaylandDesktop
