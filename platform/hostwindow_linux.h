#pragma once

#include "hostwindow.h"

// One Linux program runs on X11 and on Wayland: hostwindow_linux.cpp asks the one that Qt runs
// on. The X11 answers are as HostWindow's (hostwindow.h).
namespace HostWindowX11 {
using HostWindow::Rect;
using HostWindow::Size;
bool adopt(std::int64_t child, std::int64_t host);
Size clientSize(std::int64_t host);
bool exists(std::int64_t host);
bool isRootWindow(std::int64_t host);
bool setOwner(std::int64_t window, std::int64_t owner);
Rect frame(std::int64_t window);
bool isShown(std::int64_t host);
} // namespace HostWindowX11
