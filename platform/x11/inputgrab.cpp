#include "x11family.h"
#include "xcbsupport.h"

#include <QX11Info>

#include <xcb/xcb.h>

// The server answers a grab of the keyboard with "already grabbed" while another client holds it,
// before it looks at the window the grab is for. Asked for a window that is never mapped, the
// grab can only be refused: while nobody holds the keyboard the answer is "not viewable", and the
// saver never holds it, so a locker starting at that moment finds it free.
namespace X11 {

namespace {

xcb_window_t neverShown(xcb_connection_t *conn)
{
    static xcb_window_t window = XCB_NONE;
    static xcb_connection_t *madeOn = nullptr;
    if (madeOn != conn) {
        madeOn = conn;
        window = xcb_generate_id(conn);
        xcb_create_window(conn, 0, window, xcb_window_t(QX11Info::appRootWindow()), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    return window;
}

} // namespace

bool InputGrabAnswers::keyboardHeldElsewhere()
{
    xcb_connection_t *conn = XcbSupport::connection();
    const auto reply = xcbReply(xcb_grab_keyboard_reply, conn,
                                xcb_grab_keyboard(conn, false, neverShown(conn), XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (!reply)
        return false;
    // A server that grants it after all is let go of at once.
    if (reply->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
    return reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED
        || reply->status == XCB_GRAB_STATUS_FROZEN;
}

} // namespace X11
