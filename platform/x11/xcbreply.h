#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// libxcb hands out every reply, event and error in memory of the C library's malloc, which the
// receiver frees: held here, each is freed when it goes out of scope, on every way out.
struct XcbFree
{
    void operator()(void *memory) const { std::free(memory); }
};

template<typename Answer> using XcbPointer = std::unique_ptr<Answer, XcbFree>;

// A reply, or null when the server answered with an error, which is dropped.
template<typename Reply, typename Cookie>
XcbPointer<Reply> xcbReply(Reply *(*takeReply)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                           xcb_connection_t *conn, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    XcbPointer<Reply> reply(takeReply(conn, cookie, &error));
    const XcbPointer<xcb_generic_error_t> dropped(error);
    return reply;
}

// The next event of the connection, if one has come; null when none has.
inline XcbPointer<xcb_generic_event_t> xcbPolledEvent(xcb_connection_t *conn)
{
    return XcbPointer<xcb_generic_event_t>(xcb_poll_for_event(conn));
}
