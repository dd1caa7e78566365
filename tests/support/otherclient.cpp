/*
 * Acts as a second X client beside the program under test: it makes, changes and destroys windows,
 * holds the keyboard, and looks at windows other clients own. Methods that change something end in
 * sync(), so the server has dealt with the change by the time they return. Events all arrive in
 * one queue, and each method that reads it discards the kinds it does not look for, so watching a
 * window and watching the desktop draw on the same events. The watch methods select events first;
 * the take and wait methods then collect them.
 */
#include "otherclient.h"
#include "xcbreply.h"

#include <QElapsedTimer>

#include <poll.h>

OtherClient::OtherClient()
    : conn(xcb_connect(nullptr, nullptr))
{
    // Left null when there is no display; root() and desktop() allow for that, while the window
    // methods need an open connection.
    if (!xcb_connection_has_error(conn))
        screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
}

OtherClient::~OtherClient()
{
    // Closing the connection also makes the server destroy the windows this client still has and
    // release its keyboard grab.
    xcb_disconnect(conn);
}

xcb_window_t OtherClient::root() const
{
    return screen ? screen->root : 0;
}

QRect OtherClient::desktop() const
{
    return screen ? QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels) : QRect();
}

xcb_window_t OtherClient::newId()
{
    return xcb_generate_id(conn);
}

xcb_window_t OtherClient::create(const QRect &geometry, xcb_window_t id, uint16_t windowClass,
                                 uint32_t valueMask, const uint32_t *values)
{
    // An id of 0 asks for a new one; a caller can instead pass one obtained earlier from newId(),
    // and so know the window's id before it exists.
    if (!id)
        id = newId();
    // An input-only window has no pixels, and the server refuses a depth or border for it; its
    // visual is taken from the parent.
    const xcb_visualid_t visual
        = windowClass == XCB_WINDOW_CLASS_INPUT_ONLY ? XCB_COPY_FROM_PARENT : screen->root_visual;
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, id, screen->root, geometry.x(), geometry.y(),
                      geometry.width(), geometry.height(), 0, windowClass, visual, valueMask,
                      values);
    xcb_map_window(conn, id);
    sync();
    return id;
}

xcb_window_t OtherClient::createWindow(const QRect &geometry, QRgb background, xcb_window_t id)
{
    // The alpha byte of the QRgb is cut off: 0xff336699 becomes pixel 0x336699.
    const uint32_t values[] = {background & 0xffffff};
    return create(geometry, id, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_CW_BACK_PIXEL, values);
}

xcb_window_t OtherClient::createWindowAbove(const QRect &geometry, QRgb background)
{
    // Values must follow the order of the mask bits, lowest first: background pixel, then
    // override-redirect. The 1 keeps a window manager from intercepting the mapping or placing of
    // the window.
    const uint32_t values[] = {background & 0xffffff, 1};
    return create(geometry, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                  XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
}

xcb_window_t OtherClient::createInputOnlyWindow(const QRect &geometry)
{
    return create(geometry, 0, XCB_WINDOW_CLASS_INPUT_ONLY, 0, nullptr);
}

void OtherClient::destroy(xcb_window_t window)
{
    // The server destroys the subwindows too, including those other clients have put inside.
    xcb_destroy_window(conn, window);
    sync();
}

void OtherClient::raise(xcb_window_t window)
{
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(conn, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    sync();
}

bool OtherClient::grabKeyboard(xcb_window_t window)
{
    // The grab can be refused, for instance while another client holds the keyboard, so success is
    // read from the reply's status.
    const auto reply = xcbReply(xcb_grab_keyboard_reply, conn,
                                xcb_grab_keyboard(conn, false, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void OtherClient::ungrabKeyboard()
{
    xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
    sync();
}

void OtherClient::watchWindow(xcb_window_t window)
{
    const uint32_t values[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, values);
    sync();
    // Throws away what was queued before now, so that the next count starts from zero.
    takeConfigureCount();
}

int OtherClient::takeConfigureCount()
{
    sync();
    int count = 0;
    while (const auto event = xcbPolledEvent(conn)) {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event.get());
        // A window's own report names it in both fields. One that comes through the desktop watch
        // names the root as the event window, and would count the same change twice.
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY
            && configure->event == configure->window)
            ++count;
    }
    return count;
}

void OtherClient::setMapped(xcb_window_t window, bool mapped)
{
    if (mapped)
        xcb_map_window(conn, window);
    else
        xcb_unmap_window(conn, window);
    sync();
}

void OtherClient::move(xcb_window_t window, const QPoint &place)
{
    // A negative place survives the cast: -5 becomes 0xfffffffb, whose low 16 bits the server
    // reads as -5 again.
    const uint32_t values[] = {uint32_t(place.x()), uint32_t(place.y())};
    xcb_configure_window(conn, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    sync();
}

void OtherClient::resize(xcb_window_t window, const QSize &size)
{
    const uint32_t values[] = {uint32_t(size.width()), uint32_t(size.height())};
    xcb_configure_window(conn, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    sync();
}

void OtherClient::setDesktopBackground(QRgb colour)
{
    const uint32_t values[] = {colour & 0xffffff};
    xcb_change_window_attributes(conn, screen->root, XCB_CW_BACK_PIXEL, values);
    // A new background pixel does not repaint what is already shown; clearing does, and a width
    // and height of 0 reach to the window's far edges.
    xcb_clear_area(conn, 0, screen->root, 0, 0, 0, 0);
    sync();
}

QVector<xcb_window_t> OtherClient::children(xcb_window_t window)
{
    QVector<xcb_window_t> result;
    const auto tree = xcbReply(xcb_query_tree_reply, conn, xcb_query_tree(conn, window));
    if (!tree)
        return result;
    // The server lists children from the bottom of the stack to the top, and that order is kept.
    const xcb_window_t *ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        result.append(ids[i]);
    return result;
}

QRect OtherClient::geometry(xcb_window_t window)
{
    // The position is relative to the window's parent; geometryOnDesktop() gives it relative to
    // the root.
    const auto reply = xcbReply(xcb_get_geometry_reply, conn, xcb_get_geometry(conn, window));
    if (!reply)
        return {};
    return QRect(reply->x, reply->y, reply->width, reply->height);
}

QRect OtherClient::geometryOnDesktop(xcb_window_t window)
{
    const auto geometry = xcbReply(xcb_get_geometry_reply, conn, xcb_get_geometry(conn, window));
    // Translates the window's own corner (0, 0) to the root, which holds however deeply the window
    // is nested.
    const auto origin = xcbReply(xcb_translate_coordinates_reply, conn,
                                 xcb_translate_coordinates(conn, window, screen->root, 0, 0));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool OtherClient::isViewable(xcb_window_t window)
{
    const auto reply
        = xcbReply(xcb_get_window_attributes_reply, conn, xcb_get_window_attributes(conn, window));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void OtherClient::watchDesktop()
{
    const uint32_t values[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // A client has one event mask per window, so this replaces whatever this connection had
    // selected on the root.
    xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, values);
    sync();
    takeMappedOnDesktop();
}

bool OtherClient::isOthers(xcb_window_t window) const
{
    const xcb_setup_t *setup = xcb_get_setup(conn);
    // Ids given to a client share its base outside the mask bits. With base 0x400000 and mask
    // 0x1fffff, 0x400003 is this client's own and 0x600003 is another's.
    return (window & ~setup->resource_id_mask) != setup->resource_id_base;
}

QVector<xcb_window_t> OtherClient::takeMappedOnDesktop()
{
    // The round trip brings in the events of everything the server did before it, so an empty
    // result means nothing was mapped up to now.
    sync();
    QVector<xcb_window_t> mapped;
    while (const auto event = xcbPolledEvent(conn)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
            if (map->event == screen->root && isOthers(map->window))
                mapped.append(map->window);
        }
    }
    return mapped;
}

// Waits on the connection itself, so as to hear of the window at once.
xcb_window_t OtherClient::waitForWindowCreated(int timeoutMs)
{
    // Creations are reported only after watchDesktop() has been called. Events queued since then
    // count too, so a window made just before this call is still found.
    QElapsedTimer clock;
    clock.start();
    pollfd connection{xcb_get_file_descriptor(conn), POLLIN, 0};
    while (clock.elapsed() < timeoutMs) {
        while (const auto event = xcbPolledEvent(conn)) {
            if ((event->response_type & 0x7f) != XCB_CREATE_NOTIFY)
                continue;
            const auto *create = reinterpret_cast<const xcb_create_notify_event_t *>(event.get());
            // Windows of 8 pixels or less on either side are passed over: 1 by 1 is ignored, 9 by
            // 9 is returned.
            if (create->parent == screen->root && isOthers(create->window) && create->width > 8
                && create->height > 8)
                return create->window;
        }
        // Kept at 1 ms or more, because poll() takes a negative timeout as no limit.
        poll(&connection, 1, int(qMax<qint64>(1, timeoutMs - clock.elapsed())));
    }
    return 0;
}

bool OtherClient::destroyBeforeTakingIn(xcb_window_t host)
{
    // While the server is grabbed no other client's request is handled, so nothing can be put into
    // the host between the look at its children and its destruction.
    xcb_grab_server(conn);
    const auto tree = xcbReply(xcb_query_tree_reply, conn, xcb_query_tree(conn, host));
    const bool takenIn = tree && tree->children_len > 0;
    xcb_destroy_window(conn, host);
    xcb_ungrab_server(conn);
    // Also sends the ungrab out; left in the output buffer, it would keep other clients waiting.
    sync();
    return !takenIn;
}

void OtherClient::sync()
{
    // The reply itself is not used. The server answers a client's requests in order, so its
    // arrival means the earlier ones have been handled.
    xcbReply(xcb_get_input_focus_reply, conn, xcb_get_input_focus(conn));
}
