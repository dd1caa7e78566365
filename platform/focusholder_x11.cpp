#include "focusholder_linux.h"
#include "xcbsupport.h"

#include <xcb/xcb.h>

// The server names the focus window; whose it is shows in its id, as the server hands each client
// ids from a range of its own. Asked on Qt's own connection, so that the answer comes after
// Qt's requests that made our windows and gave them the focus.
namespace FocusHolderX11 {

using FocusHolder::Holder;

Holder keyboardFocus()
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
    const bool ours = (focus & ~setup->resource_id_mask) == setup->resource_id_base;
    return ours ? Holder::ThisProgram : Holder::AnotherProgram;
}

} // namespace FocusHolderX11
