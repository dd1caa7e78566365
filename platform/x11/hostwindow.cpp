#include "adoptedwindowloss.h"
#include "x11family.h"
#include "xcbsupport.h"

#include <xcb/xcb.h>

#include <optional>

// The host is an X window owned by another client (the screen-saver host or XScreenSaver). Every
// request goes through Qt's own connection, so that it reaches the server after Qt's requests
// that create our window. Errors come back as replies here and are dropped: libxcb hands them to
// the caller instead of aborting the process, as Xlib's default error handler would.
namespace X11 {

using HostWindow::Rect;
using HostWindow::Size;
using XcbSupport::connection;
using XcbSupport::rectangleOnRoot;
using XcbSupport::succeeded;
using XcbSupport::toWindow;

bool HostWindowAnswers::adopt(std::int64_t child, std::int64_t host)
{
    xcb_connection_t *conn = connection();
    xcb_window_t childWindow = 0;
    xcb_window_t hostWindow = 0;
    if (!toWindow(child, &childWindow) || !toWindow(host, &hostWindow))
        return false;
    // Checked, so that an error comes back here instead of being printed by Qt's event reader:
    // BadWindow for a host that has just gone, BadMatch for one that cannot have a drawing child
    // (an InputOnly window). Waiting for the check also flushes the request.
    if (!succeeded(conn, xcb_reparent_window_checked(conn, childWindow, hostWindow, 0, 0)))
        return false;
    endWhenAdoptedWindowGoes(childWindow);
    return true;
}

Size HostWindowAnswers::clientSize(std::int64_t host)
{
    xcb_connection_t *conn = connection();
    xcb_window_t hostWindow = 0;
    if (!toWindow(host, &hostWindow))
        return {};
    const auto geometry
        = xcbReply(xcb_get_geometry_reply, conn, xcb_get_geometry(conn, hostWindow));
    if (!geometry)
        return {};
    // An X window has no frame of its own: its whole inside is the client area.
    return {geometry->width, geometry->height};
}

namespace {

// How the window is mapped (XCB_MAP_STATE_*); nothing for a handle that names no window, which
// answers with a BadWindow error instead of its attributes.
std::optional<std::uint8_t> mapState(std::int64_t host)
{
    xcb_connection_t *conn = connection();
    xcb_window_t hostWindow = 0;
    if (!toWindow(host, &hostWindow))
        return std::nullopt;
    const auto attributes = xcbReply(xcb_get_window_attributes_reply, conn,
                                     xcb_get_window_attributes(conn, hostWindow));
    if (!attributes)
        return std::nullopt;
    return attributes->map_state;
}

} // namespace

bool HostWindowAnswers::exists(std::int64_t host)
{
    return mapState(host).has_value();
}

namespace {

// The window named by the __SWM_VROOT property of `window`, 0 where it has none.
xcb_window_t virtualRootNamedBy(xcb_connection_t *conn, xcb_atom_t vroot, xcb_window_t window)
{
    const auto property
        = xcbReply(xcb_get_property_reply, conn,
                   xcb_get_property(conn, false, window, vroot, XCB_ATOM_WINDOW, 0, 1));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return 0;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(property.get()));
}

bool isVirtualRoot(xcb_connection_t *conn, xcb_window_t root, xcb_window_t window)
{
    // Only if some client made the atom: otherwise no window can carry it.
    const auto atom
        = xcbReply(xcb_intern_atom_reply, conn, xcb_intern_atom(conn, true, 11, "__SWM_VROOT"));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    if (virtualRootNamedBy(conn, atom->atom, window) != 0)
        return true;
    const auto tree = xcbReply(xcb_query_tree_reply, conn, xcb_query_tree(conn, root));
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (virtualRootNamedBy(conn, atom->atom, children[i]) == window)
            return true;
    }
    return false;
}

} // namespace

bool HostWindowAnswers::isRootWindow(std::int64_t host)
{
    xcb_connection_t *conn = connection();
    xcb_window_t window = 0;
    if (!toWindow(host, &window))
        return false;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(conn)); screen.rem;
         xcb_screen_next(&screen)) {
        if (screen.data->root == window || isVirtualRoot(conn, screen.data->root, window))
            return true;
    }
    return false;
}

bool HostWindowAnswers::setOwner(std::int64_t window, std::int64_t owner)
{
    xcb_connection_t *conn = connection();
    xcb_window_t ownedWindow = 0;
    xcb_window_t ownerWindow = 0;
    if (!toWindow(window, &ownedWindow) || !toWindow(owner, &ownerWindow) || !exists(owner))
        return false;
    // The window manager keeps a window above the one it is transient for.
    return succeeded(conn,
                     xcb_change_property_checked(conn, XCB_PROP_MODE_REPLACE, ownedWindow,
                                                 XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                                                 &ownerWindow));
}

Rect HostWindowAnswers::frame(std::int64_t window)
{
    xcb_connection_t *conn = connection();
    xcb_window_t xWindow = 0;
    if (!toWindow(window, &xWindow))
        return {};
    const QRect rectangle = rectangleOnRoot(conn, xWindow);
    return {rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()};
}

// Viewable: mapped, and so is every window that holds it.
bool HostWindowAnswers::isShown(std::int64_t host)
{
    return mapState(host) == std::uint8_t(XCB_MAP_STATE_VIEWABLE);
}

} // namespace X11
