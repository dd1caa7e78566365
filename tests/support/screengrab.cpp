#include "screengrab.h"
#include "xcbreply.h"

#include <xcb/xcb.h>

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
        const auto reply = xcbReply(xcb_get_image_reply, conn, cookie);
        // Little-endian 32-bit pixels of 24-bit depth are Qt's RGB32 byte for byte, and 16-bit
        // ones of 16-bit depth its RGB16 (5, 6 and 5 bits); rows are padded to 32 bits.
        const int pixelBytes = reply && reply->depth == 16 ? 2 : 4;
        const int rowBytes = (area.width() * pixelBytes + 3) / 4 * 4;
        const QImage::Format format = pixelBytes == 2 ? QImage::Format_RGB16 : QImage::Format_RGB32;
        if (reply && (reply->depth == 24 || reply->depth == 16)
            && xcb_get_image_data_length(reply.get()) == rowBytes * area.height()
            && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
            image = QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), rowBytes,
                           format)
                        .copy() // the reply's data goes with it
                        .convertToFormat(QImage::Format_RGB32);
        }
    }
    xcb_disconnect(conn);
    return image;
}
