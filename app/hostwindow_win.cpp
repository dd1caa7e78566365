#include "hostwindow.h"

#include <windows.h>

// The host is a window of the Control Panel's screen-saver page, given as the decimal value of
// its HWND.
namespace HostWindow {

namespace {

HWND toWindow(std::int64_t handle)
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}

} // namespace

bool adopt(std::int64_t child, std::int64_t host)
{
    // SetParent gives the previous parent, which for a top-level window is the desktop; only a
    // failure gives null.
    return SetParent(toWindow(child), toWindow(host)) != nullptr;
}

Size clientSize(std::int64_t host)
{
    // The client rectangle always starts at 0, 0: its right and bottom are the width and height.
    RECT rectangle{};
    if (!GetClientRect(toWindow(host), &rectangle))
        return {};
    return Size{int(rectangle.right), int(rectangle.bottom)};
}

bool exists(std::int64_t host)
{
    return IsWindow(toWindow(host)) != FALSE;
}

} // namespace HostWindow
