#pragma once

#include "xcbreply.h"

#include <QRect>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdint>

// What the X11 family's files share: Qt's own connection, so that their requests reach the
// server after Qt's requests that create our windows, the rule for window handles, and requests
// whose errors come back here: left to Qt's event reader, they would come out as warnings (a
// window that has just gone is no fault).
namespace XcbSupport {

// Qt's connection to the X server, or null when the program does not run on X11.
inline xcb_connection_t *connection()
{
    return QX11Info::connection();
}

// X window ids are 32-bit. A larger or negative handle names no window; cutting it down to its
// low bits would name some unrelated window instead.
inline bool toWindow(std::int64_t handle, xcb_window_t *window)
{
    if (handle <= 0 || handle > std::int64_t(UINT32_MAX))
        return false;
    *window = xcb_window_t(handle);
    return true;
}

// Waits for the answer to a checked request, which also flushes it: whether it made no error.
inline bool succeeded(xcb_connection_t *conn, xcb_void_cookie_t cookie)
{
    return XcbPointer<xcb_generic_error_t>(xcb_request_check(conn, cookie)) == nullptr;
}

// The window's rectangle on the screen (inside its border); an empty one when it cannot be read.
// A window's place is relative to its parent: on the screen it is where its origin lands on the
// root.
inline QRect rectangleOnRoot(xcb_connection_t *conn, xcb_window_t window)
{
    const auto geometry = xcbReply(xcb_get_geometry_reply, conn, xcb_get_geometry(conn, window));
    if (!geometry)
        return {};
    const auto origin = xcbReply(xcb_translate_coordinates_reply, conn,
                                 xcb_translate_coordinates(conn, window, geometry->root, 0, 0));
    if (!origin)
        return {};
    return QRect(QPoint(origin->dst_x, origin->dst_y), QSize(geometry->width, geometry->height));
}

} // namespace XcbSupport
