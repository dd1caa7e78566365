/*
 * Follows the saver's windows from a snapshot of the root's children, then from the events the
 * server reports about them. The constructor selects those events, watchWindowsCovering() takes
 * the snapshot and resets the results, and waitUntilAllUnmapped() feeds each event to take(),
 * which updates the results. The window list, clock and flags are shared by these steps, so a
 * watch has to come before a wait.
 */
#include "leavingwindows.h"
#include "xcbreply.h"

#include <QByteArray>

#include <poll.h>

namespace {

// Whether the window's class (WM_CLASS: its instance and class names) names the saver.
bool isSaverWindow(xcb_connection_t *conn, xcb_window_t window)
{
    const auto property
        = xcbReply(xcb_get_property_reply, conn,
                   xcb_get_property(conn, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64));
    if (!property)
        return false;
    const QByteArray names(static_cast<const char *>(xcb_get_property_value(property.get())),
                           xcb_get_property_value_length(property.get()));
    // The property holds the instance name first, so that is the one compared; in lower case,
    // "Lumbo3" and "lumbo3.scr" both match.
    return names.toLower().startsWith("lumbo3");
}

} // namespace

LeavingWindows::LeavingWindows()
    : conn(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(conn))
        return;
    // Stays 0 when the connection failed, which is how watchWindowsCovering() knows to follow
    // nothing.
    root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    // Unmapping and destruction of the root's children are reported to this connection.
    const uint32_t values[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, values);
    xcb_flush(conn);
}

LeavingWindows::~LeavingWindows()
{
    xcb_disconnect(conn);
}

int LeavingWindows::watchWindowsCovering(const QList<QRect> &screens)
{
    if (!root)
        return 0;
    // Events from before now tell nothing of what follows.
    while (xcbPolledEvent(conn)) { }
    showing.clear();
    // Events have been selected since the constructor, so a window that leaves after it was listed
    // here still has its event waiting for take().
    if (const auto tree = xcbReply(xcb_query_tree_reply, conn, xcb_query_tree(conn, root))) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            // A window can vanish between the tree query and these two, so a missing reply just
            // passes it over.
            const auto attributes = xcbReply(xcb_get_window_attributes_reply, conn,
                                             xcb_get_window_attributes(conn, children[i]));
            const auto geometry
                = xcbReply(xcb_get_geometry_reply, conn, xcb_get_geometry(conn, children[i]));
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                && screens.contains(
                    QRect(geometry->x, geometry->y, geometry->width, geometry->height))
                && isSaverWindow(conn, children[i]))
                showing.append(children[i]);
        }
    }
    followed = showing;
    unmappedAfterMs = -1;
    destroyedEarly = false;
    sinceWatch.start();
    return followed.size();
}

void LeavingWindows::take(xcb_generic_event_t *event)
{
    // The top bit only marks events sent by another client; the rest is the type.
    const int type = event->response_type & 0x7f;
    if (type == XCB_UNMAP_NOTIFY) {
        showing.removeAll(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
    } else if (type == XCB_DESTROY_NOTIFY) {
        // With A and B followed, unmap A, destroy A while B is still mapped sets the flag; unmap
        // A, unmap B, then destroy either does not.
        const xcb_window_t window = reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
        // A window destroyed while mapped is unmapped first, with an event of its own.
        if (followed.contains(window) && !showing.isEmpty())
            destroyedEarly = true;
        showing.removeAll(window);
    }
    // Only the first moment with nothing left showing is kept; later destroy events do not move
    // it.
    if (showing.isEmpty() && unmappedAfterMs < 0)
        unmappedAfterMs = sinceWatch.elapsed();
}

bool LeavingWindows::waitUntilAllUnmapped(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    pollfd connection{xcb_get_file_descriptor(conn), POLLIN, 0};
    for (;;) {
        // The queue is emptied before sleeping, since events already read from the socket would
        // not wake poll().
        while (const auto event = xcbPolledEvent(conn))
            take(event.get());
        if (showing.isEmpty() || waited.elapsed() >= timeoutMs || xcb_connection_has_error(conn))
            break;
        poll(&connection, 1, int(timeoutMs - waited.elapsed()));
    }
    return showing.isEmpty();
}
