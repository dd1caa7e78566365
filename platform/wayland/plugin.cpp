/*
 * Makes the two Wayland-specific objects; the pointers left null get default Answers in choose().
 */
#include "platform.h"
#include "waylandfamily.h"

// Qt's wayland platform.
Platform::Seams Platform::waylandSeams()
{
    Seams seams;
    seams.waylandDesktop = std::make_unique<Wayland::WaylandDesktopAnswers>();
    seams.waylandLock = std::make_unique<Wayland::WaylandLockAnswers>();
    return seams;
}
