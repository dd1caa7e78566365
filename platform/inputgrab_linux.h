#pragma once

#include "inputgrab.h"

// One Linux program runs on X11 and on Wayland: inputgrab_linux.cpp asks the one that Qt runs on.
// The X11 answer is as InputGrab's (inputgrab.h).
namespace InputGrabX11 {
bool keyboardHeldElsewhere();
} // namespace InputGrabX11
