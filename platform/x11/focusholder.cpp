#include "processeventfilter.h"
#include "x11family.h"
#include "xcbsupport.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

// The server names the focus window; whose it is shows in its id, as the server hands each client
// ids from a range of its own. Asked on Qt's own connection, so that the answer comes after
// Qt's requests that made our windows and gave them the focus.
namespace X11 {

using FocusHolder::Holder;
using FocusHolder::Loss;

namespace {

bool isOurs(xcb_connection_t *conn, xcb_window_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(conn);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

struct Watcher
{
    QPointer<QObject> owner;
    std::function<void(Loss)> lost;
};

// The focus events of our own windows, read on their way to Qt, which gets them all the same.
// The server sends a window that has the focus FocusOut in the mode "grab" when another client
// grabs the keyboard, and FocusIn or FocusOut "while grabbed" when the focus changes under
// another's grab: either way every key goes to that client now.
class FocusNews : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_focus_in_event_t *>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
            return false;
        // Events of the windows under the pointer while the focus follows it tell nothing of
        // our windows' own focus.
        if (event->detail == XCB_NOTIFY_DETAIL_POINTER
            || !isOurs(XcbSupport::connection(), event->event))
            return false;
        if (event->mode == XCB_NOTIFY_MODE_WHILE_GRABBED
            || (type == XCB_FOCUS_OUT && event->mode == XCB_NOTIFY_MODE_GRAB)) {
            tell(Loss::Grabbed);
        } else if (type == XCB_FOCUS_OUT && event->mode == XCB_NOTIFY_MODE_NORMAL
                   && event->detail != XCB_NOTIFY_DETAIL_INFERIOR) {
            tell(Loss::Moved);
        }
        return false;
    }

    void add(Watcher watcher) { watchers.push_back(std::move(watcher)); }

private:
    void tell(Loss loss)
    {
        watchers.erase(std::remove_if(watchers.begin(), watchers.end(),
                                      [](const Watcher &watcher) { return !watcher.owner; }),
                       watchers.end());
        // A copy: a watcher may end the saver, and so itself.
        const std::vector<Watcher> now = watchers;
        for (const Watcher &watcher : now) {
            if (watcher.owner)
                watcher.lost(loss);
        }
    }

    std::vector<Watcher> watchers;
};

} // namespace

Holder FocusHolderAnswers::keyboardFocus()
{
    xcb_connection_t *conn = XcbSupport::connection();
    const auto reply = xcbReply(xcb_get_input_focus_reply, conn, xcb_get_input_focus(conn));
    if (!reply)
        return Holder::AnotherProgram;
    const xcb_window_t focus = reply->focus;

    // A focus window that is destroyed hands the focus to its parent (the root window, for a
    // top-level window) or to nothing, as it was given.
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return Holder::Nobody;
    const xcb_setup_t *setup = xcb_get_setup(conn);
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        if (screens.data->root == focus)
            return Holder::Nobody;
    }
    return isOurs(conn, focus) ? Holder::ThisProgram : Holder::AnotherProgram;
}

// The current time, not the library's last event time: a focus change made since by another
// client would make the server ignore a request with an older time.
void FocusHolderAnswers::take(QWindow *window)
{
    xcb_connection_t *conn = XcbSupport::connection();
    xcb_set_input_focus(conn, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(conn);
}

void FocusHolderAnswers::watchLosses(QObject *owner, std::function<void(Loss)> lost)
{
    static ProcessEventFilter<FocusNews> news;
    news.installed()->add({owner, std::move(lost)});
}

} // namespace X11
