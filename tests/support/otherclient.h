#pragma once

#include <QRect>
#include <QRgb>
#include <QVector>

#include <xcb/xcb.h>

// Another client on the X display, as another program would be: a connection of its own that
// makes plain windows (a preview's host, a window that covers ours, one that takes the focus),
// maps, moves, resizes and destroys them, and watches the desktop. Every call that changes
// something returns once the server has dealt with it. The windows go with the connection, when
// this goes.
class OtherClient
{
public:
    OtherClient();
    ~OtherClient();
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    bool isOpen() const { return screen != nullptr; }
    // The desktop's root window, and its rectangle.
    xcb_window_t root() const;
    QRect desktop() const;

    // An id for a window that appears only later, through createWindow().
    xcb_window_t newId();

    // A mapped top-level window, with the id from newId() when given. Its background is the
    // colour as a 24-bit display takes it.
    xcb_window_t createWindow(const QRect &geometry, QRgb background = qRgb(0, 0, 0),
                              xcb_window_t id = 0);
    // A mapped window that bypasses the window manager, as menus, notifications and other
    // savers' windows do, mapped above the others; black unless told.
    xcb_window_t createWindowAbove(const QRect &geometry, QRgb background = qRgb(0, 0, 0));
    // A mapped window that takes input only, and so cannot have a window that draws as its child.
    xcb_window_t createInputOnlyWindow(const QRect &geometry);

    void destroy(xcb_window_t window);
    // Puts the window above every other.
    void raise(xcb_window_t window);
    void setMapped(xcb_window_t window, bool mapped);
    void move(xcb_window_t window, const QPoint &place);
    void resize(xcb_window_t window, const QSize &size);
    // The desktop's own colour, where no window covers it.
    void setDesktopBackground(QRgb colour);

    QVector<xcb_window_t> children(xcb_window_t window);
    // The window's rectangle inside its parent, and on the desktop.
    QRect geometry(xcb_window_t window);
    QRect geometryOnDesktop(xcb_window_t window);
    bool isViewable(xcb_window_t window);

    // Holds the keyboard with this window, as an open menu does: whether the server gave it.
    bool grabKeyboard(xcb_window_t window);
    void ungrabKeyboard();

    // From now on, each time the window is moved in the stack (or otherwise configured) is noted.
    void watchWindow(xcb_window_t window);
    // How many times the window watched was configured since the last call.
    int takeConfigureCount();

    // From now on, windows of other clients that appear on the desktop itself are noted.
    void watchDesktop();
    // Windows of other clients mapped as top-level windows since the last call (watchDesktop()
    // first).
    QVector<xcb_window_t> takeMappedOnDesktop();
    // Waits until another client creates a top-level window larger than a few pixels: a program
    // making the window it shows (Qt's own helper windows, made at its start, are 1 or 3 pixels
    // wide). That window, or 0 when none comes in time (watchDesktop() first).
    xcb_window_t waitForWindowCreated(int timeoutMs);

    // Destroys the host, and tells whether it went before it had taken a window in: it has no
    // child until the program's preview becomes one (the program may make other windows of its
    // own first, such as the one it tries its GL on). Asked and done with the server held for this
    // connection alone, so that no request of the preview's program comes between the answer and
    // the destruction.
    bool destroyBeforeTakingIn(xcb_window_t host);

private:
    xcb_window_t create(const QRect &geometry, xcb_window_t id, uint16_t windowClass,
                        uint32_t valueMask, const uint32_t *values);
    // Whether the window was made by another client than this one.
    bool isOthers(xcb_window_t window) const;
    // A round trip, so that every request so far has reached the server.
    void sync();

    xcb_connection_t *conn;
    xcb_screen_t *screen = nullptr;
};
