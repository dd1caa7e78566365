#include "usermotion_linux.h"
#include "xcbsupport.h"

// A Wayland compositor sends a client no motion of its own making, not even when the outputs
// change: every move a window gets is the user's.
namespace UserMotion {

using XcbSupport::runsOnX11;

void follow()
{
    if (runsOnX11())
        UserMotionX11::follow();
}

void whenMadeByUser(const QMouseEvent &move, QObject *context, std::function<void()> byUser)
{
    if (runsOnX11())
        UserMotionX11::whenMadeByUser(move, context, std::move(byUser));
    else
        byUser();
}

} // namespace UserMotion
