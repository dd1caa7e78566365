#pragma once

#include <QList>
#include <Qt>

#include <functional>

class QObject;
class QWindow;

// How the desktop's windows lie on each other, as far as the saver's covers need to know: what
// makes a window that covers a screen lie above the others, whether a window of another program
// that can be seen has come above one of them, and putting them back on top. One implementation
// per platform; CMake picks the file.
namespace StackingOrder {

// The flags of a window that covers a screen above everything, for the window before it is made.
Qt::WindowFlags coverFlags();

// Calls `changed` from the event loop whenever another window may have come above others
// (mapped, raised, restacked), for as long as `owner` lives. Where the system tells nothing of
// it, it asks ten times a second; where nothing can come above the covers (Wayland's overlay
// layer), it never calls.
void watch(QObject *owner, std::function<void()> changed);

// Whether a window of another program that can be seen lies above one of these windows, over it.
bool anotherAbove(const QList<QWindow *> &windows);

// Puts these windows above every other.
void raise(const QList<QWindow *> &windows);

} // namespace StackingOrder
