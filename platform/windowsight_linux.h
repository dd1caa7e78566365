#pragma once

#include "windowsight.h"

// One Linux program runs on X11 and on Wayland: windowsight_linux.cpp asks the one that Qt runs
// on. Each answers as WindowSight does (windowsight.h).
namespace WindowSightX11 {
void follow(std::int64_t window);
void forget(std::int64_t window);
bool canBeSeen(std::int64_t window);
} // namespace WindowSightX11

namespace WindowSightWayland {
bool canBeSeen(std::int64_t window);
} // namespace WindowSightWayland
