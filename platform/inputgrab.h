#pragma once

class QWindow;

// Holding all of the user's input for one program: where the platform allows it (X11), the
// saver takes the keyboard and the pointer, so that no key or click reaches a program behind it
// whatever the window manager does with the focus. One implementation per platform; CMake picks
// the file.
namespace InputGrab {

enum class Outcome {
    Held,
    // Another program holds it now (an open menu, a drag, a locker): it may let go soon.
    Busy,
    // Not to be had: the window cannot be seen yet, or this platform has no such thing.
    Refused,
};

// Whether the platform lets a program hold the input at all; where it does not (Windows,
// Wayland), the saver relies on the focus and on the compositor instead.
bool available();

// Sends every key to the program's own focused window, or else to this one. The window must be
// showing.
Outcome grabKeyboard(QWindow *window);

// Sends every pointer event to the program's window under the pointer, or else to this one.
Outcome grabPointer(QWindow *window);

} // namespace InputGrab
