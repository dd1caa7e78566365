#include "stackingorder_linux.h"
#include "xcbsupport.h"

// On Wayland the covers lie on the compositor's overlay layer, which nothing comes above, or else
// are shown full screen by the compositor, which decides what comes above them: a client can
// neither see nor change the stacking there.
namespace StackingOrder {

using XcbSupport::runsOnX11;

Qt::WindowFlags coverFlags()
{
    if (!runsOnX11())
        return Qt::Window | Qt::FramelessWindowHint;
    return StackingOrderX11::coverFlags();
}

void watch(QObject *owner, std::function<void()> changed)
{
    if (runsOnX11())
        StackingOrderX11::watch(owner, std::move(changed));
}

bool anotherAbove(const QList<QWindow *> &windows)
{
    return runsOnX11() && StackingOrderX11::anotherAbove(windows);
}

void raise(const QList<QWindow *> &windows)
{
    if (runsOnX11())
        StackingOrderX11::raise(windows);
}

} // namespace StackingOrder
