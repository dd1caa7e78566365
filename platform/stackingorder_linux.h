#pragma once

#include "stackingorder.h"

// One Linux program runs on X11 and on Wayland: stackingorder_linux.cpp asks the one that Qt runs
// on. The X11 answers are as StackingOrder's (stackingorder.h).
namespace StackingOrderX11 {
Qt::WindowFlags coverFlags();
void watch(QObject *owner, std::function<void()> changed);
bool anotherAbove(const QList<QWindow *> &windows);
void raise(const QList<QWindow *> &windows);
} // namespace StackingOrderX11
