#pragma once

#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdint>

// What the X11 platform layers share: Qt's own connection, so that their requests reach the
// server after Qt's requests that create our windows, and the rule for window handles.
namespace XcbSupport {

// Qt's connection to the X server, or null when the program does not run on X11.
inline xcb_connection_t *connection()
{
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
}

// X window ids are 32-bit. A larger or negative handle names no window; cutting it down to its
// low bits would name some unrelated window instead.
inline bool toWindow(std::int64_t handle, xcb_window_t *window)
{
    if (handle <= 0 || handle > std::int64_t(UINT32_MAX))
        return false;
    *window = xcb_window_t(handle);
    return true;
}

} // namespace XcbSupport
