/*
 * Copies a rectangle of the X root window into an image, over a connection opened for that one
 * call; a null image comes back when any step fails.
 */
#include "screengrab.h"

#include <xcb/xcb.h>

#include <cstdlib>

QImage grabDesktop(const QRect &area)
{
    xcb_connection_t *conn = xcb_connect(nullptr, nullptr);
    QImage image;
    if (!xcb_connection_has_error(conn)) {
        const xcb_setup_t *setup = xcb_get_setup(conn);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        const xcb_get_image_cookie_t cookie
            = xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, area.x(), area.y(),
                            area.width(), area.height(), ~0u);
        xcb_get_image_reply_t *reply = xcb_get_image_reply(conn, cookie, nullptr);
        // Four bytes a pixel with no padding between rows: 320 by 240 must come as 307200 bytes.
        const int bytes = area.width() * area.height() * 4;
        // Little-endian 32-bit pixels of 24-bit depth are Qt's RGB32 byte for byte.
        if (reply && reply->depth == 24 && xcb_get_image_data_length(reply) == bytes
            && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
            // A QImage built on outside data only points to it, so the deep copy has to come
            // before the reply is freed.
            image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                           QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
    }
    xcb_disconnect(conn);
    return image;
}
