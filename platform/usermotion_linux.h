#pragma once

#include "usermotion.h"

// One Linux program runs on X11 and on Wayland: usermotion_linux.cpp asks the one that Qt runs
// on. The X11 answers are as UserMotion's (usermotion.h).
namespace UserMotionX11 {
void follow();
void whenMadeByUser(const QMouseEvent &move, QObject *context, std::function<void()> byUser);
} // namespace UserMotionX11
