#pragma once

#include "inputgrab.h"

// One Linux program runs on X11 and on Wayland: inputgrab_linux.cpp asks the one that Qt runs on.
// The X11 answers are as InputGrab's (inputgrab.h).
namespace InputGrabX11 {
InputGrab::Outcome grabKeyboard(QWindow *window);
InputGrab::Outcome grabPointer(QWindow *window);
} // namespace InputGrabX11
