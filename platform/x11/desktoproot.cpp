#include "x11family.h"
#include "xcbsupport.h"

#include <xcb/xcb.h>

#include <cstring>

namespace {

xcb_atom_t atomNamed(xcb_connection_t *conn, const char *name)
{
    const auto reply = xcbReply(xcb_intern_atom_reply, conn,
                                xcb_intern_atom(conn, 1, std::uint16_t(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window that `window`'s __SWM_VROOT names, or 0 when it carries none.
xcb_window_t virtualRootNamedBy(xcb_connection_t *conn, xcb_window_t window, xcb_atom_t vroot)
{
    const auto property = xcbReply(xcb_get_property_reply, conn,
                                   xcb_get_property(conn, 0, window, vroot, XCB_ATOM_WINDOW, 0, 1));
    if (!property || property->type != XCB_ATOM_WINDOW || property->format != 32
        || xcb_get_property_value_length(property.get()) != 4)
        return 0;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(property.get()));
}

} // namespace

// The first child of the root that carries the property names the virtual root, as window managers
// with virtual desktops set it.
std::int64_t X11::DesktopRootAnswers::window()
{
    xcb_connection_t *conn = XcbSupport::connection();
    if (!conn)
        return 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    const xcb_atom_t vroot = atomNamed(conn, "__SWM_VROOT");
    const auto tree = xcbReply(xcb_query_tree_reply, conn, xcb_query_tree(conn, root));
    if (vroot == XCB_ATOM_NONE || !tree)
        return root;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (const xcb_window_t named = virtualRootNamedBy(conn, children[i], vroot))
            return named;
    }
    return root;
}
