#include "coversontop.h"

#include "inputgrab.h"
#include "stackingorder.h"

#include <QCoreApplication>

namespace {
// The shortest time between two raises: short enough that a notification is gone at once, long
// enough that a window fighting for the top costs next to nothing.
constexpr qint64 raiseGapMs = 100;
// How long a window that came above is left there before the covers rise over it: a screen
// lock maps its window and grabs the keyboard a moment later, and that grab ends the saver
// (InputHold), so the lock's window is never covered.
constexpr qint64 settleMs = 120;
} // namespace

CoversOnTop::CoversOnTop(Covers covers, QObject *parent)
    : QObject(parent),
      covers(std::move(covers))
{
    nextLook.setSingleShot(true);
    connect(&nextLook, &QTimer::timeout, this, &CoversOnTop::look);
    StackingOrder::watch(this, [this] { newsCame(); });
}

void CoversOnTop::newsCame()
{
    if (nextLook.isActive())
        return;
    const qint64 wait = sinceRaised.isValid() ? raiseGapMs - sinceRaised.elapsed() : 0;
    nextLook.start(int(std::max(wait, settleMs)));
}

void CoversOnTop::look()
{
    const QList<QWindow *> windows = covers();
    if (!StackingOrder::anotherAbove(windows))
        return;
    // A window above the covers while another program holds the keyboard belongs to a lock, or
    // to what the user now works with: the saver has been locked over, and ends rather than
    // cover it.
    if (InputGrab::keyboardHeldElsewhere()) {
        QCoreApplication::quit();
        return;
    }
    StackingOrder::raise(windows);
    sinceRaised.start();
}
