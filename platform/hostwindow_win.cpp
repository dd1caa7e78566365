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

BOOL CALLBACK stopAtWindow(HWND window, LPARAM sought)
{
    return window != reinterpret_cast<HWND>(sought);
}

// Whether the top-level window is on the desktop that this program's windows show on: the
// system lists only that desktop's top-level windows to it.
bool onOurDesktop(HWND topLevel)
{
    // The listing stops, and reports that it did not finish, where it meets the window.
    return !EnumWindows(stopAtWindow, reinterpret_cast<LPARAM>(topLevel));
}

} // namespace

bool adopt(std::int64_t child, std::int64_t host)
{
    const HWND childWindow = toWindow(child);
    const HWND hostWindow = toWindow(host);
    if (!IsWindow(childWindow) || !IsWindow(hostWindow))
        return false;
    // A new parent alone leaves a pop-up window that only happens to sit inside the host: the
    // system still treats it as a top-level window of its own. With the child style and
    // without the pop-up one it is placed and clipped in the host's client area like any child
    // control. The style goes first, as SetParent's documentation asks.
    const LONG_PTR style = GetWindowLongPtrW(childWindow, GWL_STYLE);
    SetWindowLongPtrW(childWindow, GWL_STYLE, (style & ~LONG_PTR(WS_POPUP)) | WS_CHILD);
    if (!SetParent(childWindow, hostWindow)) {
        SetWindowLongPtrW(childWindow, GWL_STYLE, style);
        return false;
    }
    // Style changes take effect once the frame is worked out again.
    SetWindowPos(childWindow, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

Size clientSize(std::int64_t host)
{
    // The client rectangle always starts at 0, 0: its right and bottom are the width and height.
    RECT rectangle{};
    if (!GetClientRect(toWindow(host), &rectangle))
        return {};
    return Size{int(rectangle.right), int(rectangle.bottom)};
}

bool setOwner(std::int64_t window, std::int64_t owner)
{
    const HWND ownedWindow = toWindow(window);
    // Only a top-level window can own one: a child (a preview area) owns through the top-level
    // window that holds it.
    const HWND ownerWindow = GetAncestor(toWindow(owner), GA_ROOT);
    if (!IsWindow(ownedWindow) || !ownerWindow || !IsWindow(ownerWindow))
        return false;
    // Asked again and again for a window that is already owned (a preview over its host): that
    // answer comes first, before the listing of every window below.
    if (GetWindow(ownedWindow, GW_OWNER) == ownerWindow)
        return true;
    // A window on another desktop never shows together with ours: it owns none of them.
    if (!onOurDesktop(ownerWindow))
        return false;
    // For a top-level window this slot holds the owner, not a parent: the window stays a
    // top-level window of its own.
    SetWindowLongPtrW(ownedWindow, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWindow));
    return GetWindow(ownedWindow, GW_OWNER) == ownerWindow;
}

Rect frame(std::int64_t window)
{
    RECT rectangle{};
    if (!GetWindowRect(toWindow(window), &rectangle))
        return {};
    return Rect{int(rectangle.left), int(rectangle.top), int(rectangle.right - rectangle.left),
                int(rectangle.bottom - rectangle.top)};
}

Rect clientArea(std::int64_t host)
{
    const HWND hostWindow = toWindow(host);
    RECT rectangle{};
    if (!GetClientRect(hostWindow, &rectangle))
        return {};
    POINT origin{0, 0};
    if (!ClientToScreen(hostWindow, &origin))
        return {};
    return Rect{int(origin.x), int(origin.y), int(rectangle.right), int(rectangle.bottom)};
}

bool isShown(std::int64_t host)
{
    const HWND hostWindow = toWindow(host);
    return IsWindowVisible(hostWindow) && !IsIconic(GetAncestor(hostWindow, GA_ROOT));
}

bool showsAdoptedWindows()
{
    // Wine's own system library says what it is; Windows' has no such entry.
    const HMODULE systemLibrary = GetModuleHandleW(L"ntdll.dll");
    return !systemLibrary || !GetProcAddress(systemLibrary, "wine_get_version");
}

bool exists(std::int64_t host)
{
    return IsWindow(toWindow(host)) != FALSE;
}

// The desktop window is the whole screen, behind every top-level window.
bool isRootWindow(std::int64_t host)
{
    return toWindow(host) == GetDesktopWindow();
}

} // namespace HostWindow
