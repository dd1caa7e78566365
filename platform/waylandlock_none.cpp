#include "waylandlock.h"

// Windows: no Wayland, no lock of its to look for.
namespace WaylandLock {

bool holdsSession()
{
    return false;
}

void watch(QObject *, std::function<void()>) { }

} // namespace WaylandLock
