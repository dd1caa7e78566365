#pragma once

#include <functional>

class QObject;
class QWindow;

// Who holds the keyboard focus of the desktop, as the system says it now: what decides whether a
// saver window that lost the focus lost it to another program. Where the platform lets a window
// take the focus itself (X11, for a window that bypasses the window manager), the saver keeps
// the keys that way, and hears at once of each loss. Each window system answers through an object
// of its family (platform.h).
namespace FocusHolder {

enum class Holder {
    // No window: the focus is on the desktop's root window or on nothing, as when the windows
    // that held it went with the monitors they were on.
    Nobody,
    // A window of this program, also one made a moment ago that the library has not yet heard
    // of as focused.
    ThisProgram,
    // A window of another program, or a holder that cannot be told apart from one.
    AnotherProgram,
};

Holder keyboardFocus();

// Whether a window of ours can take the keyboard focus itself, whatever the window manager
// thinks of it.
bool canTake();

// Gives the keyboard focus to this window, which must be showing; nothing where canTake() is
// false.
void take(QWindow *window);

enum class Loss {
    // Another window got the focus, or nobody did: the focus can be taken back.
    Moved,
    // Another client grabbed the keyboard (a screen lock, a menu, a window manager's key
    // binding): every key goes to it now, and must.
    Grabbed,
};

// Calls `lost` from the event loop for each time a window of this program loses the focus, also
// to another of its windows, for as long as `owner` lives. Where canTake() is false it never
// calls.
void watchLosses(QObject *owner, std::function<void(Loss)> lost);

// What a family answers; as given here where a client is neither told who holds the focus nor
// can take it, as on Wayland, where the compositor alone decides: a holder that cannot be told
// apart from another program counts as one.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual Holder keyboardFocus() { return Holder::AnotherProgram; }
    virtual bool canTake() { return false; }
    virtual void take(QWindow *) { }
    virtual void watchLosses(QObject *, std::function<void(Loss)>) { }
};

} // namespace FocusHolder
