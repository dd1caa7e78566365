// Drives the Windows host-window layer of preview mode against real Win32 windows. Here it runs
// under wine on a virtual display; on Windows it runs as it is. It prints every check and returns
// the number of failed checks, so 0 means that all passed.
//
// The hosts stand in for the screen-saver settings page: its preview area is a child window of
// the page; top-level hosts cover the other kind, one without a frame and one with a border and a
// caption, whose client area is smaller than the window. The adopted window stands in for the
// saver's own: a top-level popup that belongs to no one until it is adopted.

#include "probechecks.h"
#include "windowshostwindow.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The layer as the saver's Windows family hands it out.
Windows::HostWindowAnswers layer;

// The host hands its handle over as decimal text; the layer gets what that text reads as.
std::int64_t handleOf(HWND window)
{
    const std::string text = std::to_string(reinterpret_cast<std::uintptr_t>(window));
    return std::stoll(text);
}

std::string sizeText(const HostWindow::Size &size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Lets wine's display driver catch up with what was just created or destroyed.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

const wchar_t *const windowClass = L"LumboHostCheck";

HWND createWindow(DWORD style, HWND parent, int width, int height)
{
    return CreateWindowExW(0, windowClass, L"Lumbo3 host check", style, 40, 30, width, height,
                           parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

enum class HostKind {
    PreviewArea, // a child area inside a settings page
    Frameless, // a top-level pop-up: its client area is the whole window
    Captioned, // a top-level window with a border and a caption
};

struct HostCase
{
    const char *name;
    HostKind kind;
    int width; // of the client area
    int height;
};

// Returns the handle of the host, which names no window any more when this returns.
std::int64_t checkHost(const HostCase &host)
{
    const std::string name = host.name;
    std::printf("-- %s, %dx%d\n", host.name, host.width, host.height);

    HWND page = nullptr;
    HWND hostWindow = nullptr;
    switch (host.kind) {
    case HostKind::PreviewArea:
        page = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 400, 300);
        hostWindow = createWindow(WS_CHILD | WS_VISIBLE, page, host.width, host.height);
        break;
    case HostKind::Frameless:
        // A popup has no frame, so its client area is exactly the size it was created with.
        hostWindow = createWindow(WS_POPUP | WS_VISIBLE, nullptr, host.width, host.height);
        break;
    case HostKind::Captioned: {
        // The window around the wanted client area: border and caption come on top of it.
        const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        RECT outer{0, 0, host.width, host.height};
        AdjustWindowRect(&outer, style, FALSE);
        hostWindow
            = createWindow(style, nullptr, outer.right - outer.left, outer.bottom - outer.top);
        RECT window{};
        GetWindowRect(hostWindow, &window);
        check(window.right - window.left > host.width && window.bottom - window.top > host.height,
              name + ": the window is larger than its client area");
        break;
    }
    }
    HWND saver = createWindow(WS_POPUP, nullptr, 64, 48);
    pumpMessages();
    check(hostWindow != nullptr && saver != nullptr, name + ": windows created");
    if (!hostWindow || !saver)
        return 0;
    const std::int64_t hostHandle = handleOf(hostWindow);
    const std::int64_t saverHandle = handleOf(saver);

    check(layer.exists(hostHandle), name + ": exists() is true for the live host");
    const HostWindow::Size size = layer.clientSize(hostHandle);
    check(size.width == host.width && size.height == host.height,
          name + ": clientSize() is " + sizeText(size) + ", created " + std::to_string(host.width)
              + "x" + std::to_string(host.height));

    // Where the saver lies over the host instead of inside it (under wine).
    RECT onScreen{};
    GetClientRect(hostWindow, &onScreen);
    MapWindowPoints(hostWindow, nullptr, reinterpret_cast<POINT *>(&onScreen), 2);
    const HostWindow::Rect area = layer.clientArea(hostHandle);
    check(area.x == onScreen.left && area.y == onScreen.top && area.width == host.width
              && area.height == host.height,
          name + ": clientArea() is " + std::to_string(area.width) + "x"
              + std::to_string(area.height) + " at " + std::to_string(area.x) + ","
              + std::to_string(area.y) + ", the client area on the screen is at "
              + std::to_string(onScreen.left) + "," + std::to_string(onScreen.top));
    const HWND topLevel = GetAncestor(hostWindow, GA_ROOT);
    check(layer.isShown(hostHandle), name + ": isShown() is true for the shown host");
    ShowWindow(topLevel, SW_MINIMIZE);
    pumpMessages();
    const bool shownMinimised = layer.isShown(hostHandle);
    ShowWindow(topLevel, SW_RESTORE);
    ShowWindow(hostWindow, SW_HIDE);
    pumpMessages();
    const bool shownHidden = layer.isShown(hostHandle);
    ShowWindow(hostWindow, SW_SHOW);
    pumpMessages();
    check(!shownMinimised && !shownHidden && layer.isShown(hostHandle),
          name
              + ": isShown() is false while the host's top-level window is minimised and while "
                "the host is hidden, true again once both are back");
    HWND over = createWindow(WS_POPUP, nullptr, 64, 48);
    check(layer.setOwner(handleOf(over), hostHandle)
              && GetWindow(over, GW_OWNER) == GetAncestor(hostWindow, GA_ROOT),
          name + ": setOwner() makes the window that holds the host the owner");
    DestroyWindow(over);

    check(layer.adopt(saverHandle, hostHandle), name + ": adopt() reports success");
    pumpMessages();
    check(GetAncestor(saver, GA_PARENT) == hostWindow,
          name + ": adopt() makes the saver's window a child of the host");
    const LONG_PTR style = GetWindowLongPtrW(saver, GWL_STYLE);
    check((style & WS_CHILD) && !(style & WS_POPUP),
          name + ": the adopted window has the child style, not the pop-up style");
    check(layer.clientSize(hostHandle).width == host.width
              && layer.clientSize(hostHandle).height == host.height,
          name + ": adopting leaves the host's client size as it was");

    DestroyWindow(hostWindow);
    pumpMessages();
    check(!layer.exists(hostHandle), name + ": exists() is false once the host is destroyed");
    const HostWindow::Size gone = layer.clientSize(hostHandle);
    check(gone.width == 0 && gone.height == 0,
          name + ": clientSize() of the destroyed host is empty (" + sizeText(gone) + ")");

    if (IsWindow(saver))
        DestroyWindow(saver);
    if (page)
        DestroyWindow(page);
    pumpMessages();
    return hostHandle;
}

} // namespace

// A window laid over a host under wine: where keepOver puts it among the windows, and what of it
// shows (its window region), with nothing over the host, with another window over its right
// half, and with a host that reaches past the client area of the page that holds it.
struct OverCase
{
    const char *name;
    bool covered; // another top-level window lies over the host's right half
    bool pastPage; // the host reaches past its page's client area, to the right and below
};

RECT clientOnScreen(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&area), 2);
    return area;
}

std::string rectText(const RECT &rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " to "
        + std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

void checkKeptOver(const OverCase &test)
{
    std::printf("-- kept over the host: %s\n", test.name);
    // Made first, so that it starts below the page, which keepOver must mend.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass, L"kept",
                                  WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    HWND page = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 300, 220);
    HWND host = CreateWindowExW(0, windowClass, L"host", WS_CHILD | WS_VISIBLE,
                                test.pastPage ? 180 : 20, test.pastPage ? 110 : 20, 200, 150, page,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    const RECT client = clientOnScreen(host);
    SetWindowPos(window, nullptr, client.left, client.top, client.right - client.left,
                 client.bottom - client.top, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND cover = nullptr;
    if (test.covered) {
        const int middle = (client.left + client.right) / 2;
        cover = CreateWindowExW(WS_EX_NOACTIVATE, windowClass, L"cover", WS_POPUP | WS_VISIBLE,
                                middle, client.top - 10, client.right - middle + 10,
                                client.bottom - client.top + 20, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    pumpMessages();
    check(layer.setOwner(handleOf(window), handleOf(host)), "the page owns the window");
    HostWindow::KeptOver kept;
    layer.keepOver(handleOf(window), handleOf(host), kept);
    pumpMessages();

    check(GetWindow(page, GW_HWNDPREV) == window,
          "the window lies right above the page in the stacking order");
    if (cover)
        check(GetWindow(window, GW_HWNDPREV) == cover, "and right below the covering window");

    // What must show, in the window's own coordinates.
    RECT wanted = client;
    const RECT pageArea = clientOnScreen(page);
    IntersectRect(&wanted, &wanted, &pageArea);
    if (cover) {
        RECT coverRect{};
        GetWindowRect(cover, &coverRect);
        wanted.right = coverRect.left;
    }
    OffsetRect(&wanted, -client.left, -client.top);
    RECT box{};
    const int kind = GetWindowRgnBox(window, &box);
    if (!test.covered && !test.pastPage) {
        check(kind == ERROR, "the window shows all of itself: no region");
    } else {
        check(kind == SIMPLEREGION && EqualRect(&box, &wanted),
              "the window shows " + (kind == ERROR ? std::string("all of itself") : rectText(box))
                  + ", what shows of the host: " + rectText(wanted));
    }
    // Nothing changed: asked again, it leaves all as it is.
    layer.keepOver(handleOf(window), handleOf(host), kept);
    RECT again{};
    check(GetWindowRgnBox(window, &again) == kind && EqualRect(&again, &box)
              && GetWindow(page, GW_HWNDPREV) == window,
          "asked again, the window stays as it was");

    if (cover)
        DestroyWindow(cover);
    DestroyWindow(window);
    DestroyWindow(page);
    pumpMessages();
}

int main()
{
    WNDCLASSW windowClassInfo{};
    windowClassInfo.lpfnWndProc = DefWindowProcW;
    windowClassInfo.hInstance = GetModuleHandleW(nullptr);
    windowClassInfo.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClassInfo.lpszClassName = windowClass;
    if (!RegisterClassW(&windowClassInfo)) {
        std::printf("FAIL: cannot register a window class (error %lu)\n", GetLastError());
        return 1;
    }

    // The settings page's preview area has about this size; the top-level host is larger and
    // not square, so that width and height cannot be confused.
    checkHost({"preview area inside a settings page", HostKind::PreviewArea, 152, 112});
    checkHost({"bordered, captioned top-level host", HostKind::Captioned, 300, 180});
    const std::int64_t staleHost = checkHost({"top-level host", HostKind::Frameless, 320, 200});

    // The probe knows what it runs on: wine says so through its system library.
    const bool underWine
        = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    check(layer.showsAdoptedWindows() != underWine,
          std::string("showsAdoptedWindows() is ")
              + (underWine ? "false under wine" : "true on Windows"));

    if (underWine) {
        for (const OverCase &test :
             {OverCase{"nothing over it", false, false},
              OverCase{"another window over its right half", true, false},
              OverCase{"reaching past its page", false, true}, OverCase{"both", true, true}})
            checkKeptOver(test);
    }

    std::printf("-- handles that name no window\n");
    check(!layer.exists(0), "exists(0) is false");
    const HostWindow::Size none = layer.clientSize(0);
    check(none.width == 0 && none.height == 0, "clientSize(0) is empty (" + sizeText(none) + ")");
    const HostWindow::Rect noArea = layer.clientArea(0);
    check(noArea.width == 0 && noArea.height == 0, "clientArea(0) is empty");
    // The value an unreadable or stale command line could carry: never a window here.
    check(!layer.exists(0x7ffffff0), "exists() is false for a made-up handle");
    check(!layer.exists(-1), "exists(-1) is false");
    HWND orphan = createWindow(WS_POPUP, nullptr, 64, 48);
    check(!layer.adopt(handleOf(orphan), staleHost),
          "adopt() into a destroyed host reports failure");
    pumpMessages();
    check(IsWindow(orphan) && GetAncestor(orphan, GA_PARENT) == GetDesktopWindow(),
          "adopt() into a destroyed host leaves the window a top-level window");
    check((GetWindowLongPtrW(orphan, GWL_STYLE) & (WS_POPUP | WS_CHILD)) == WS_POPUP,
          "adopt() into a destroyed host leaves the window's style as it was");
    // A host that exists but that the system refuses as a parent: a child of the very window
    // to be adopted, which would make a loop.
    HWND inner = createWindow(WS_CHILD | WS_VISIBLE, orphan, 16, 12);
    check(inner && !layer.adopt(handleOf(orphan), handleOf(inner)),
          "adopt() reports failure when SetParent refuses a live host");
    pumpMessages();
    check(GetAncestor(orphan, GA_PARENT) == GetDesktopWindow()
              && (GetWindowLongPtrW(orphan, GWL_STYLE) & (WS_POPUP | WS_CHILD)) == WS_POPUP,
          "a refused window stays a top-level pop-up");
    DestroyWindow(orphan);

    return checksSummary();
}
