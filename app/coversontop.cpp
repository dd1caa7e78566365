#include "coversontop.h"

#include "stackingorder.h"

namespace {
// The shortest time between two raises: short enough that a notification is gone at once, long
// enough that a window fighting for the top costs next to nothing.
constexpr qint64 raiseGapMs = 100;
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
    nextLook.start(int(std::max<qint64>(wait, 0)));
}

void CoversOnTop::look()
{
    const QList<QWindow *> windows = covers();
    if (!StackingOrder::anotherAbove(windows))
        return;
    StackingOrder::raise(windows);
    sinceRaised.start();
}
