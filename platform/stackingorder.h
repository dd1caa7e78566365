#pragma once

#include <QList>
#include <Qt>

#include <functional>

class QObject;
class QWindow;

// How the desktop's windows lie on each other, as far as the saver's covers need to know: what
// makes a window that covers a screen lie above the others, whether a window of another program
// that can be seen has come above one of them, and putting them back on top. Each window system
// answers through an object of its family (platform.h).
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

// What a family answers; as given here where a client can neither see nor change the stacking,
// as on Wayland: the covers lie on the compositor's overlay layer, which nothing comes above, or
// else are shown full screen by the compositor, which decides what comes above them.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual Qt::WindowFlags coverFlags() { return Qt::Window | Qt::FramelessWindowHint; }
    virtual void watch(QObject *, std::function<void()>) { }
    virtual bool anotherAbove(const QList<QWindow *> &) { return false; }
    virtual void raise(const QList<QWindow *> &) { }
};

} // namespace StackingOrder
