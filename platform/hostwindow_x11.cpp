#include "hostwindow.h"
#include "xcbsupport.h"

#include <xcb/xcb.h>

#include <cstdlib>

// The host is an X window owned by another client (the screen-saver host or XScreenSaver). Every
// request goes through Qt's own connection, so that it reaches the server after Qt's requests
// that create our window. Errors come back as replies here and are dropped: libxcb hands them to
// the caller instead of aborting the process, as Xlib's default error handler would.
namespace HostWindow {

using XcbSupport::connection;
using XcbSupport::toWindow;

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

bool setOwner(std::int64_t window, std::int64_t owner)
{
    xcb_connection_t *conn = connection();
    xcb_window_t ownedWindow = 0;
    xcb_window_t ownerWindow = 0;
    if (!conn || !toWindow(window, &ownedWindow) || !toWindow(owner, &ownerWindow)
        || !exists(owner))
        return false;
    // The window manager keeps a window above the one it is transient for.
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        conn, XCB_PROP_MODE_REPLACE, ownedWindow, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
        &ownerWindow);
    xcb_generic_error_t *error = xcb_request_check(conn, cookie);
    const bool owned = error == nullptr;
    std::free(error);
    return owned;
}

Rect frame(std::int64_t window)
{
    xcb_connection_t *conn = connection();
    xcb_window_t xWindow = 0;
    if (!conn || !toWindow(window, &xWindow))
        return {};
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, xWindow), &error);
    std::free(error);
    if (!geometry)
        return {};
    Rect rect{0, 0, geometry->width, geometry->height};
    // Its place is relative to its parent: on the screen it is where its origin lands on the root.
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
        conn, xcb_translate_coordinates(conn, xWindow, geometry->root, 0, 0), &error);
    std::free(error);
    std::free(geometry);
    if (!place)
        return {};
    rect.x = place->dst_x;
    rect.y = place->dst_y;
    std::free(place);
    return rect;
}

} // namespace HostWindow
