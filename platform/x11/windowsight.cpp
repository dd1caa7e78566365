#include "processeventfilter.h"
#include "x11family.h"
#include "xcbsupport.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QRect>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <map>

// Our windows on X11: whether a window is viewable (it and every ancestor mapped) and where it
// lies are asked of the server whenever someone wants to know. Whether it is fully covered the
// server only tells as it changes, through VisibilityNotify, which arrives on Qt's connection and
// is noted on its way to Qt. Every request goes through Qt's own connection; errors come back as
// replies and are dropped (a window that has gone simply cannot be seen).
namespace X11 {

using XcbSupport::connection;
using XcbSupport::rectangleOnRoot;
using XcbSupport::toWindow;

namespace {

// The followed windows, each with whether the server last called it fully covered.
std::map<xcb_window_t, bool> &followed()
{
    static std::map<xcb_window_t, bool> windows;
    return windows;
}

class VisibilityNotes : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
            return false;
        const auto *visibility = static_cast<const xcb_visibility_notify_event_t *>(message);
        const auto found = followed().find(visibility->window);
        if (found != followed().end())
            found->second = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
        // Qt gets the event too.
        return false;
    }
};

void noteVisibility()
{
    static ProcessEventFilter<VisibilityNotes> notes;
    notes.installed();
}

// The window's mask of events, from its attributes, with visibility changes added when it lacks
// them. The server sends VisibilityNotify only to clients that ask for it; the mask is this
// connection's, shared with Qt, which may set it again after us, so it is checked at every look.
void askForVisibility(xcb_connection_t *conn, xcb_window_t window, uint32_t eventMask)
{
    if (eventMask & XCB_EVENT_MASK_VISIBILITY_CHANGE)
        return;
    const uint32_t values[] = {eventMask | XCB_EVENT_MASK_VISIBILITY_CHANGE};
    xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, values);
    xcb_flush(conn);
}

// Whether the rectangle meets an output that is on: a CRTC with a mode that drives an output.
// A server without RandR, or one that lists no CRTC at all, says nothing about its outputs;
// then everything counts as lit.
bool meetsLitOutput(xcb_connection_t *conn, xcb_window_t window, const QRect &rectangle)
{
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(conn, &xcb_randr_id);
    if (!randr || !randr->present)
        return true;
    const auto resources = xcbReply(xcb_randr_get_screen_resources_current_reply, conn,
                                    xcb_randr_get_screen_resources_current(conn, window));
    if (!resources)
        return true;
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    const xcb_randr_crtc_t *crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    bool lit = crtcCount == 0;
    for (int i = 0; i < crtcCount && !lit; ++i) {
        const auto crtc
            = xcbReply(xcb_randr_get_crtc_info_reply, conn,
                       xcb_randr_get_crtc_info(conn, crtcs[i], resources->config_timestamp));
        if (!crtc)
            continue;
        const bool on = crtc->mode != XCB_NONE && crtc->num_outputs > 0;
        lit = on && rectangle.intersects(QRect(crtc->x, crtc->y, crtc->width, crtc->height));
    }
    return lit;
}

} // namespace

// The server tells of a window's being covered only as it changes: asked for before the window
// is mapped, the first news comes with the mapping.
void WindowSightAnswers::follow(std::int64_t window)
{
    xcb_connection_t *conn = connection();
    xcb_window_t id = 0;
    if (!toWindow(window, &id))
        return;
    noteVisibility();
    followed().emplace(id, false);
    const auto attributes
        = xcbReply(xcb_get_window_attributes_reply, conn, xcb_get_window_attributes(conn, id));
    if (attributes)
        askForVisibility(conn, id, attributes->your_event_mask);
}

void WindowSightAnswers::forget(std::int64_t window)
{
    xcb_window_t id = 0;
    if (toWindow(window, &id))
        followed().erase(id);
}

bool WindowSightAnswers::canBeSeen(std::int64_t window)
{
    xcb_connection_t *conn = connection();
    xcb_window_t id = 0;
    if (!toWindow(window, &id))
        return false;
    const auto attributes
        = xcbReply(xcb_get_window_attributes_reply, conn, xcb_get_window_attributes(conn, id));
    if (!attributes)
        return false;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const uint32_t eventMask = attributes->your_event_mask;

    const auto found = followed().find(id);
    if (found != followed().end()) {
        // Until the server has said otherwise, a window counts as not covered.
        if (!(eventMask & XCB_EVENT_MASK_VISIBILITY_CHANGE))
            found->second = false;
        askForVisibility(conn, id, eventMask);
    }
    if (!viewable || (found != followed().end() && found->second))
        return false;
    return meetsLitOutput(conn, id, rectangleOnRoot(conn, id));
}

} // namespace X11
