#pragma once

#include <functional>

class QMouseEvent;
class QObject;

// Which pointer moves the user made. When screens come, go or change, the system moves the
// pointer itself (it keeps it on a screen that is on), and the window under it gets mouse moves
// that nobody made; a window shown under the pointer may get some too. Every move a person makes
// counts, whatever the device: a mouse, a tablet, or the absolute motion that remote-desktop
// servers and software KVM switches fake. Each window system answers through an object of its
// family (platform.h).
namespace UserMotion {

// Starts following what the system reports about its own moves. Call from the UI thread once the
// application object exists, before the first window of ours can get a move.
void follow();

// Calls `byUser` once it is known that `move`, a mouse move that a window of ours has just
// received, was made by the user, and never when the system made it. Where the news of a change
// of the screens can arrive after the move it caused (X11), that is known only after a round trip
// to the window system, a few milliseconds; elsewhere at once. Nothing is called once `context`
// is gone. Verdicts come in the order of the moves.
void whenMadeByUser(const QMouseEvent &move, QObject *context, std::function<void()> byUser);

// What a family answers; as given here where the system sends a client no motion of its own
// making, as a Wayland compositor does, not even when the outputs change: every move is the
// user's.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual void follow() { }
    virtual void whenMadeByUser(const QMouseEvent &, QObject *, std::function<void()> byUser)
    {
        byUser();
    }
};

} // namespace UserMotion
