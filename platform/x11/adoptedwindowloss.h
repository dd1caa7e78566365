#pragma once

#include <xcb/xproto.h>

namespace X11 {

// A window adopted into another client's window is destroyed with it, at any moment, and the
// toolkit may draw a frame into it before it has heard. Mesa's GL then asks the window's size,
// is refused, and goes on with whatever it was handed: a frame of a size the window never had,
// which crashed the program or kept it drawing for seconds. Xlib hands the refusal to its error
// handler before the driver goes on, so from now on an error that names `window` as gone
// (BadWindow, BadDrawable) ends the process there, with exit code 0: the host going is a normal
// ending, as HostWatch ends it when it sees the host gone first. Other errors go on to the
// toolkit's handler. One adopted window at a time: the last one given.
void endWhenAdoptedWindowGoes(xcb_window_t window);

} // namespace X11
