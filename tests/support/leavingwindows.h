#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QRect>
#include <QVector>

#include <xcb/xcb.h>

// Watches a program's windows that cover the screens leave them, from an X connection of its
// own, in the order the server deals with them: each window unmapped (taken off the screen) and
// destroyed. A saver takes every window off the screen at once, before it takes any down: taking
// down a window's GL takes a while, and the user who ended the saver wants the desktop back.
class LeavingWindows
{
public:
    LeavingWindows();
    ~LeavingWindows();
    LeavingWindows(const LeavingWindows &) = delete;
    LeavingWindows &operator=(const LeavingWindows &) = delete;

    // From now on, follows the saver's viewable top-level windows that cover exactly one of
    // `screens` (the program's windows by their class, "Lumbo3" or wine's "lumbo3.scr": wine has
    // a window of its own over the desktop); how many there are.
    int watchWindowsCovering(const QList<QRect> &screens);

    // Waits until every followed window is off the screen; false when some are still there
    // after `timeoutMs`.
    bool waitUntilAllUnmapped(int timeoutMs);

    // How long after watchWindowsCovering() the last followed window went off the screen.
    qint64 allUnmappedAfterMs() const { return unmappedAfterMs; }

    // Whether a followed window was destroyed while another was still on the screen.
    bool destroyedWhileOthersShowed() const { return destroyedEarly; }

private:
    void take(xcb_generic_event_t *event);

    xcb_connection_t *conn = nullptr;
    xcb_window_t root = 0;
    QVector<xcb_window_t> showing;
    QVector<xcb_window_t> followed;
    QElapsedTimer sinceWatch;
    qint64 unmappedAfterMs = -1;
    bool destroyedEarly = false;
};
