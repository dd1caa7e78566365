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
// News keeps coming while a window is being set up (mapped, placed, raised, grabbing): each piece
// of news restarts the settling, up to this long after the first, so that a window that never
// stops changing is covered all the same.
constexpr qint64 longestSettleMs = 1000;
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
    sinceNews.start();
    if (nextLook.isActive())
        return;
    sinceFirstNews.start();
    const qint64 wait = sinceRaised.isValid() ? raiseGapMs - sinceRaised.elapsed() : 0;
    nextLook.start(int(std::max(wait, settleMs)));
}

void CoversOnTop::look()
{
    // A window that came above after the look was planned (a lock's, mapped just after a
    // notification) gets its own settling time before the covers may rise over it.
    if (sinceNews.elapsed() < settleMs && sinceFirstNews.elapsed() < longestSettleMs) {
        nextLook.start(int(settleMs - sinceNews.elapsed()));
        return;
    }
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
