#include "windowshostwindow.h"

#include <windows.h>

// The host is a window of the Control Panel's screen-saver page, given as the decimal value of
// its HWND.
namespace Windows {

using HostWindow::KeptOver;
using HostWindow::Rect;
using HostWindow::Size;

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

// The window's client area on the screen.
RECT clientOnScreen(HWND window)
{
    RECT area{};
    if (GetClientRect(window, &area))
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&area), 2);
    return area;
}

// The host's client area on the screen as far as every window that holds it leaves it visible:
// a child shows only inside its parent's client area.
RECT visibleClientArea(HWND host)
{
    RECT area = clientOnScreen(host);
    const HWND desktop = GetDesktopWindow();
    for (HWND holder = GetAncestor(host, GA_PARENT); holder && holder != desktop;
         holder = GetAncestor(holder, GA_PARENT)) {
        const RECT holderArea = clientOnScreen(holder);
        IntersectRect(&area, &area, &holderArea);
    }
    return area;
}

// What of `window`, in its own coordinates, shows the host: the host's visible client area less
// every shown window above the host's top-level window (as seen by the system, whatever order
// the X server has for them under wine), within the window's own rectangle.
HRGN hostShowingRegion(HWND window, HWND host, HWND topLevel)
{
    const RECT visible = visibleClientArea(host);
    HRGN region = CreateRectRgnIndirect(&visible);
    for (HWND above = GetWindow(topLevel, GW_HWNDPREV); above;
         above = GetWindow(above, GW_HWNDPREV)) {
        if (above == window || !IsWindowVisible(above) || IsIconic(above))
            continue;
        RECT cover{};
        GetWindowRect(above, &cover);
        HRGN covered = CreateRectRgnIndirect(&cover);
        CombineRgn(region, region, covered, RGN_DIFF);
        DeleteObject(covered);
    }
    RECT placed{};
    GetWindowRect(window, &placed);
    OffsetRgn(region, -placed.left, -placed.top);
    HRGN whole = CreateRectRgn(0, 0, placed.right - placed.left, placed.bottom - placed.top);
    CombineRgn(region, region, whole, RGN_AND);
    DeleteObject(whole);
    return region;
}

// Gives the window the region that shows the host, or none when it shows all of itself; only
// when that changed, as a new region repaints the window.
void clipToHost(HWND window, HWND host, HWND topLevel)
{
    HRGN wanted = hostShowingRegion(window, host, topLevel);
    RECT placed{};
    GetWindowRect(window, &placed);
    HRGN whole = CreateRectRgn(0, 0, placed.right - placed.left, placed.bottom - placed.top);
    const bool cut = !EqualRgn(wanted, whole);
    DeleteObject(whole);
    HRGN current = CreateRectRgn(0, 0, 0, 0);
    const bool hasRegion = GetWindowRgn(window, current) != ERROR;
    if (!cut) {
        if (hasRegion)
            SetWindowRgn(window, nullptr, TRUE);
        DeleteObject(wanted);
    } else if (!hasRegion || !EqualRgn(current, wanted)) {
        SetWindowRgn(window, wanted, TRUE); // the system owns the region from now on
    } else {
        DeleteObject(wanted);
    }
    DeleteObject(current);
}

constexpr UINT restackOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// Puts the window right above the host's top-level window in the system's stacking order.
// Under wine the X server's order follows only where a window becomes the topmost of all (wine
// stacks an X window only above everything, never below a sibling), which is also the only place
// where it can go wrong for the user: above the host, but under it on the screen. Elsewhere the
// region keeps whatever is above the host visible. So a window that is already first in the
// system's order, but just came there along with its owner, is taken one step down and back to
// the top, which makes wine raise it on the X server too.
void keepAboveTopLevel(HWND window, HWND topLevel, KeptOver &state)
{
    HWND aboveHost = GetWindow(topLevel, GW_HWNDPREV);
    if (aboveHost != window) {
        const bool aboveIsTopmost = aboveHost
            && (GetWindowLongPtrW(aboveHost, GWL_EXSTYLE) & WS_EX_TOPMOST)
            && !(GetWindowLongPtrW(topLevel, GWL_EXSTYLE) & WS_EX_TOPMOST);
        // Right under the window above the host; at the top of the ordinary windows when that
        // one is always on top.
        SetWindowPos(window, aboveHost && !aboveIsTopmost ? aboveHost : HWND_TOP, 0, 0, 0, 0,
                     restackOnly);
    } else if (!GetWindow(window, GW_HWNDPREV) && state.windowAbove != 0) {
        SetWindowPos(window, topLevel, 0, 0, 0, 0, restackOnly);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, restackOnly);
    }
    state.windowAbove
        = std::int64_t(reinterpret_cast<std::intptr_t>(GetWindow(window, GW_HWNDPREV)));
}

} // namespace

void HostWindowAnswers::keepOver(std::int64_t window, std::int64_t host, KeptOver &state)
{
    if (showsAdoptedWindows())
        return;
    const HWND keptWindow = toWindow(window);
    const HWND hostWindow = toWindow(host);
    const HWND topLevel = GetAncestor(hostWindow, GA_ROOT);
    if (!IsWindow(keptWindow) || !topLevel || !IsWindowVisible(keptWindow))
        return;
    keepAboveTopLevel(keptWindow, topLevel, state);
    clipToHost(keptWindow, hostWindow, topLevel);
}

bool HostWindowAnswers::adopt(std::int64_t child, std::int64_t host)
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

Size HostWindowAnswers::clientSize(std::int64_t host)
{
    // The client rectangle always starts at 0, 0: its right and bottom are the width and height.
    RECT rectangle{};
    if (!GetClientRect(toWindow(host), &rectangle))
        return {};
    return Size{int(rectangle.right), int(rectangle.bottom)};
}

bool HostWindowAnswers::setOwner(std::int64_t window, std::int64_t owner)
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

Rect HostWindowAnswers::frame(std::int64_t window)
{
    RECT rectangle{};
    if (!GetWindowRect(toWindow(window), &rectangle))
        return {};
    return Rect{int(rectangle.left), int(rectangle.top), int(rectangle.right - rectangle.left),
                int(rectangle.bottom - rectangle.top)};
}

Rect HostWindowAnswers::clientArea(std::int64_t host)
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

bool HostWindowAnswers::isShown(std::int64_t host)
{
    const HWND hostWindow = toWindow(host);
    return IsWindowVisible(hostWindow) && !IsIconic(GetAncestor(hostWindow, GA_ROOT));
}

bool HostWindowAnswers::showsAdoptedWindows()
{
    // Wine's own system library says what it is; Windows' has no such entry.
    const HMODULE systemLibrary = GetModuleHandleW(L"ntdll.dll");
    return !systemLibrary || !GetProcAddress(systemLibrary, "wine_get_version");
}

bool HostWindowAnswers::exists(std::int64_t host)
{
    return IsWindow(toWindow(host)) != FALSE;
}

// The desktop window is the whole screen, behind every top-level window.
bool HostWindowAnswers::isRootWindow(std::int64_t host)
{
    return toWindow(host) == GetDesktopWindow();
}

} // namespace Windows
