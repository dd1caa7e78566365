#include "waylanddesktop.h"

// Windows has no Wayland: nothing to choose at the start, nothing to say of it after.
namespace WaylandDesktop {

void choosePlatform(const StartRequest &) { }

QStringList confirmPlatform()
{
    return {};
}

} // namespace WaylandDesktop
