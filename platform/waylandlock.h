#pragma once

#include <functional>

class QObject;

// Whether a screen lock holds a Wayland session. The saver never stands in a lock's way: it does
// not show while one holds the session, and it ends once one takes it. Only the Wayland family asks
// (platform.h); for every other nothing holds the session as far as this says.
//
// What tells: on wlroots compositors (sway 1.7) a lock takes the compositor's one input
// inhibitor, and asking for it on a connection of our own fails while a lock holds it. An
// inhibitor that is granted instead is given back in the same breath (see wayland/waylandlock.cpp),
// so that a lock starting at that moment never finds it taken. Compositors with the session-lock
// protocol instead take the keyboard from every other surface and stop drawing them while locked:
// the saver then ends by the focus rule (SaverWindows) and holds its frames (OutOfSightHold).
namespace WaylandLock {

// Whether a lock holds the session now; false where the compositor cannot tell (no input
// inhibitor) or does not answer within half a second.
bool holdsSession();

// Looks for as long as `owner` lives, once a second and at once when the pointer has left the
// program's windows (a lock takes it), and calls `onLock` once, at the first look that finds a
// lock holding the session.
void watch(QObject *owner, std::function<void()> onLock);

// What a family answers; as given here off Wayland.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual bool holdsSession() { return false; }
    virtual void watch(QObject *, std::function<void()>) { }
};

} // namespace WaylandLock
