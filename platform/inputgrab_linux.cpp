#include "inputgrab_linux.h"
#include "xcbsupport.h"

// A Wayland client cannot hold the input: the compositor gives the saver's layer surfaces every
// key instead.
namespace InputGrab {

using XcbSupport::runsOnX11;

bool available()
{
    return runsOnX11();
}

Outcome grabKeyboard(QWindow *window)
{
    return available() ? InputGrabX11::grabKeyboard(window) : Outcome::Refused;
}

Outcome grabPointer(QWindow *window)
{
    return available() ? InputGrabX11::grabPointer(window) : Outcome::Refused;
}

} // namespace InputGrab
