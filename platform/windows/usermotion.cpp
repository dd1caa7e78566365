#include "processeventfilter.h"
#include "windowsfamily.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>
#include <windowsx.h>

// On Windows every cursor position that came from input, a mouse, a pen or input that another
// program fakes (remote desktop, a software KVM switch, both through SendInput), goes into the
// system's history of mouse points (GetMouseMovePointsEx). The cursor moves that the system makes
// itself do not: clipping the cursor onto the screens left after a display change. A window shown
// or moved under a cursor that stands still (a new screen's window) gets a mouse move at the place
// the cursor already had. So a mouse move counts only when its place is in that history and not
// where the last move was; the others never reach our windows. The history is asked at the move
// itself, so it does not matter whether the display change's news (WM_DISPLAYCHANGE) comes before
// the move or after it, nor how long our event loop was busy.
namespace Windows {

namespace {

// Whether input put the cursor at this place on the screen (where the move names it, in the
// window, as Qt reads it). The history keeps places cut to 16 bits, so that negative ones, left
// of or above the main screen, wrap round as the system's own documentation does it.
bool madeByInput(const POINT &onScreen)
{
    MOUSEMOVEPOINT place{};
    place.x = onScreen.x & 0xffff;
    place.y = onScreen.y & 0xffff;
    MOUSEMOVEPOINT found{};
    return GetMouseMovePointsEx(sizeof place, &place, &found, 1, GMMP_USE_DISPLAY_POINTS) > 0;
}

class SystemMoves : public QAbstractNativeEventFilter
{
public:
    // The filter may see one message twice (below): the verdict is given once and kept for it.
    bool madeBySystem(const MSG &message)
    {
        if (message.hwnd == judged.hwnd && message.lParam == judged.lParam
            && message.time == judged.time)
            return judgedBySystem;
        POINT place{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        ClientToScreen(message.hwnd, &place);
        judgedBySystem = (hasLastPlace && place.x == lastPlace.x && place.y == lastPlace.y)
            || !madeByInput(place);
        judged = message;
        lastPlace = place;
        hasLastPlace = true;
        return judgedBySystem;
    }

    // A move the system made is taken here, before Qt makes a mouse event of it. The filter sees
    // a message first as the event loop takes it from the queue, with no result to give (the
    // message then goes no further), and, for one sent to a window, in the window procedure.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_MOUSEMOVE || !madeBySystem(*msg))
            return false;
        if (result)
            *result = 0;
        return true;
    }

private:
    MSG judged{};
    bool judgedBySystem = false;
    POINT lastPlace{};
    bool hasLastPlace = false;
};

} // namespace

void UserMotionAnswers::follow()
{
    static ProcessEventFilter<SystemMoves> systemMoves;
    systemMoves.installed();
}

} // namespace Windows
