#include "focusholder_linux.h"
#include "xcbsupport.h"

namespace FocusHolder {

using XcbSupport::runsOnX11;

// A Wayland client is not told who holds the focus, nor can it take it: the compositor alone
// decides. A holder that cannot be told apart from another program counts as one.
Holder keyboardFocus()
{
    return runsOnX11() ? FocusHolderX11::keyboardFocus() : Holder::AnotherProgram;
}

bool canTake()
{
    return runsOnX11();
}

void take(QWindow *window)
{
    if (runsOnX11())
        FocusHolderX11::take(window);
}

void watchLosses(QObject *owner, std::function<void(Loss)> lost)
{
    if (runsOnX11())
        FocusHolderX11::watchLosses(owner, std::move(lost));
}

} // namespace FocusHolder
