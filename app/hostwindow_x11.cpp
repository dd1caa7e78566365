#include "hostwindow.h"

#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

// The host is an X window owned by another client (the screen-saver host or XScreenSaver). Every
// request goes through Qt's own connection, so that it reaches the server after Qt's requests
// that create our window. Errors come back as replies here and are dropped: libxcb hands them to
// the caller instead of aborting the process, as Xlib's default error handler would.
namespace HostWindow {

namespace {

xcb_connection_t *connection()
{
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
}

// X window ids are 32-bit. A larger or negative handle names no window; cutting it down to its
// low bits would name some unrelated window instead.
bool toWindow(std::int64_t handle, xcb_window_t *window)
{
    if (handle <= 0 || handle > std::int64_t(UINT32_MAX))
        return false;
    *window = xcb_window_t(handle);
    return true;
}

} // namespace

bool adopt(std::int64_t child, std::int64_t host)
{
    xcb_connection_t *conn = connection();
    xcb_window_t childWindow = 0;
    xcb_window_t hostWindow = 0;
    if (!conn || !toWindow(child, &childWindow) || !toWindow(host, &hostWindow))
        return false;
    // Checked, so that an error comes back here instead of being printed by Qt's event reader:
    // BadWindow for a host that has just gone, BadMatch for one that cannot have a drawing child
    // (an InputOnly window). Waiting for the check also flushes the request.
    const xcb_void_cookie_t cookie
        = xcb_reparent_window_checked(conn, childWindow, hostWindow, 0, 0);
    xcb_generic_error_t *error = xcb_request_check(conn, cookie);
    const bool adopted = error == nullptr;
    std::free(error);
    return adopted;
}

Size clientSize(std::int64_t host)
{
    xcb_connection_t *conn = connection();
    xcb_window_t hostWindow = 0;
    if (!conn || !toWindow(host, &hostWindow))
        return {};
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, hostWindow), &error);
    std::free(error);
    if (!geometry)
        return {};
    // An X window has no frame of its own: its whole inside is the client area.
    const Size size{geometry->width, geometry->height};
    std::free(geometry);
    return size;
}

bool exists(std::int64_t host)
{
    xcb_connection_t *conn = connection();
    xcb_window_t hostWindow = 0;
    if (!conn || !toWindow(host, &hostWindow))
        return false;
    // A window that no longer exists answers with a BadWindow error instead of its attributes.
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        conn, xcb_get_window_attributes(conn, hostWindow), &error);
    std::free(error);
    const bool found = attributes != nullptr;
    std::free(attributes);
    return found;
}

} // namespace HostWindow
