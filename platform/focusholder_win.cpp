#include "focusholder.h"

#include <windows.h>

// The foreground window is the one that takes the keyboard's input; whose it is, its process says.
namespace FocusHolder {

Holder keyboardFocus()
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

// The system decides who comes to the foreground: a saver there ends when another program does.
bool canTake()
{
    return false;
}

void take(QWindow *) { }

void watchLosses(QObject *, std::function<void(Loss)>) { }

} // namespace FocusHolder
