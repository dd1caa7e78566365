#pragma once

// Who holds the keyboard focus of the desktop, as the system says it now: what decides whether a
// saver window that lost the focus lost it to another program. One implementation per platform;
// CMake picks the file.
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

} // namespace FocusHolder
