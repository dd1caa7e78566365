#include "inputgrab_linux.h"
#include "xcbsupport.h"

// A Wayland client is not told whether another holds the keyboard.
namespace InputGrab {

using XcbSupport::runsOnX11;

bool keyboardHeldElsewhere()
{
    return runsOnX11() && InputGrabX11::keyboardHeldElsewhere();
}

} // namespace InputGrab
