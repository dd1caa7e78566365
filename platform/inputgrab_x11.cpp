#include "inputgrab_linux.h"
#include "xcbsupport.h"

#include <QWindow>

#include <xcb/xcb.h>

// Both grabs are made on Qt's own connection, with the events of our own windows left as they
// are (owner events): over a window of ours, Qt gets the pointer's events as it selected them,
// with their windows and times, and keys go to the window of ours that has the focus; only what
// would have gone to another program comes to the grab window instead.
namespace InputGrabX11 {

using InputGrab::Outcome;

namespace {

Outcome outcomeOf(uint8_t status)
{
    switch (status) {
    case XCB_GRAB_STATUS_SUCCESS:
        return Outcome::Held;
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
    case XCB_GRAB_STATUS_FROZEN:
        return Outcome::Busy;
    default: // not viewable, or an invalid time
        return Outcome::Refused;
    }
}

} // namespace

Outcome grabKeyboard(QWindow *window)
{
    xcb_connection_t *conn = XcbSupport::connection();
    const auto reply
        = xcbReply(xcb_grab_keyboard_reply, conn,
                   xcb_grab_keyboard(conn, true, xcb_window_t(window->winId()), XCB_CURRENT_TIME,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    return reply ? outcomeOf(reply->status) : Outcome::Refused;
}

Outcome grabPointer(QWindow *window)
{
    xcb_connection_t *conn = XcbSupport::connection();
    const uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
        | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    // No cursor of the grab's own: over our windows the pointer stays as blank as they make it.
    const auto reply = xcbReply(xcb_grab_pointer_reply, conn,
                                xcb_grab_pointer(conn, true, xcb_window_t(window->winId()), events,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                                 XCB_NONE, XCB_CURRENT_TIME));
    return reply ? outcomeOf(reply->status) : Outcome::Refused;
}

} // namespace InputGrabX11
