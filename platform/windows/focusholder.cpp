#include "windowsfamily.h"

#include <windows.h>

// The foreground window is the one that takes the keyboard's input; whose it is, its process says.
namespace Windows {

using FocusHolder::Holder;

Holder FocusHolderAnswers::keyboardFocus()
{
    const HWND foreground = GetForegroundWindow();
    // No foreground window at all, as while the system changes the displays and activation
    // passes from one window to another.
    if (!foreground || foreground == GetDesktopWindow())
        return Holder::Nobody;
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    return process == GetCurrentProcessId() ? Holder::ThisProgram : Holder::AnotherProgram;
}

} // namespace Windows
