#include "focusholder_linux.h"
#include "xcbsupport.h"

namespace FocusHolder {

using XcbSupport::runsOnX11;

// A Wayland client is not told who holds the focus: the compositor alone knows. A holder that
// cannot be told apart from another program counts as one.
Holder keyboardFocus()
{
    return runsOnX11() ? FocusHolderX11::keyboardFocus() : Holder::AnotherProgram;
}

} // namespace FocusHolder
