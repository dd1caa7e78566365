#pragma once

#include "focusholder.h"

// One Linux program runs on X11 and on Wayland: focusholder_linux.cpp asks the one that Qt runs
// on. The X11 answers are as FocusHolder's (focusholder.h).
namespace FocusHolderX11 {
FocusHolder::Holder keyboardFocus();
void take(QWindow *window);
void watchLosses(QObject *owner, std::function<void(FocusHolder::Loss)> lost);
} // namespace FocusHolderX11
