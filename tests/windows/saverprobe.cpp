// The Win32 side of the checks of the real Lumbo3.scr under wine: what only a Windows program can
// see. Cross-built with mingw-w64; tst_winsaver runs it in the same wine prefix as the saver.
//
//   saverprobe preview page|captioned|clipped PROGRAM [/p|/p:]
//       Plays the screen-saver host: makes a host window, starts "PROGRAM /p <its handle>" (or
//       "PROGRAM /p:<its handle>", the form with a colon), checks that the saver's window
//       becomes a child of the host's client area at exactly its size (under wine, which shows
//       no window adopted into another program's: a window of its own over that area, owned by
//       the window that holds the host) and that no other top-level window of the saver shows,
//       and that the animation shows there on the screen. It then covers the host with a window
//       of its own, raises the host, lowers it, covers and uncovers it (stackingChanges), and
//       checks each time that the animation shows where the host shows and nothing of the saver
//       elsewhere; it resizes the host larger and
//       smaller and moves the window that holds it, and checks each time that the saver's
//       window follows and the animation shows (under wine also that it hides while that window
//       is minimised and comes back over it); then destroys the host and checks that the
//       saver ends with 0 within 300 ms. Prints every check; the exit code is the number of
//       failed checks. "clipped" is a preview area that reaches past its page's client area:
//       nothing of the saver may show beyond it.
//   saverprobe previewfigures PROGRAM SECONDS
//       The same with the settings page's host, and before the resizes prints how many times a
//       second the picture in the host changed on the screen over SECONDS, a figure and no
//       check (tools/wine-preview-figures.sh).
//   saverprobe raisefigures PROGRAM ROUNDS
//       With the settings page's host: ROUNDS times covers the whole page with another window,
//       then activates the page as a click does, and prints how many milliseconds after that
//       the animation showed in the host again; then destroys the host and prints how soon the
//       saver ended. Figures, no checks (tools/wine-host-figures.sh).
//   saverprobe refused PROGRAM
//       The same with a host that exists but that the system will not let the saver's window
//       into: a window on another desktop (SetParent fails with access denied, as on Windows).
//       The saver must end by itself with 1 and show no window.
//   saverprobe settings PROGRAM
//       Plays the settings page that opens the saver's settings: makes a window, starts
//       "PROGRAM /c:<its handle>", checks that the dialog shows owned by that window and centred
//       on it, then ends it with Escape and checks that it ends with 0.
//   saverprobe display off|dimmed|on
//       Hands every top-level window of Lumbo3.scr the system's notification that the display
//       went off, was dimmed (a laptop on battery) or came on again, as the system sends it (the
//       setting's data written into the saver's own memory). Exit code 1 when no window of the
//       saver was found.
//   saverprobe systemmoves ROUNDS
//       Plays the system changing the displays under the saver, ROUNDS times: a mouse move to a
//       place in the saver's window where no input put the cursor, and the news to the saver's
//       windows that the display changed (WM_DISPLAYCHANGE), the news before the move in every
//       other round. Exit code 1 when no window of the saver was found.
//   saverprobe clipboard FILE.bmp
//       Writes the image on the clipboard (CF_DIB, as any Windows program pastes it) as a BMP
//       file; exit code 1 when the clipboard holds no image.
//   saverprobe shown
//       Exit code 0 when a window of Lumbo3.scr shows on the desktop, else 1.
//   saverprobe ontop before|after SECONDS
//       Plays another program's always-on-top window, as a video's picture-in-picture: a
//       magenta topmost window over the middle of the screen that never takes the focus, made
//       before the saver's windows show or after (it says "ready" on standard output once it
//       shows), and kept for SECONDS. Checks that the saver's windows are topmost; what
//       shows on the screen is for the test to see, as wine's own order of windows need not be
//       the X server's.
//   saverprobe registered QuietUninstallString|UninstallString
//       Runs the command line that Lumbo3's uninstall entry registers under that name, exactly
//       as Add/Remove Programs or a deployment tool runs it, waits for it and ends with its exit
//       code; 1 when there is no such entry.
//   saverprobe running
//       Exit code 0 when a process of Lumbo3.scr runs, else 1.
//   saverprobe hold FILE
//       Opens FILE as a program that reads it does, letting others read it but not delete it,
//       says "holding" on standard output and keeps it open until it is ended.

#include "probechecks.h"

// The power-setting GUIDs are defined here, not only declared.
#include <initguid.h>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Starts PROGRAM in preview mode for HOST, as the system's screen-saver page does: the handle in
// decimal after /p. On failure, FAILURE says what was tried and why it failed.
bool startWithHandle(const char *program, const std::string &form, HWND host,
                     PROCESS_INFORMATION &process, std::string &failure)
{
    const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(host));
    const bool colon = !form.empty() && form.back() == ':';
    std::string commandLine
        = std::string("\"") + program + "\" " + form + (colon ? "" : " ") + handle;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process))
        return true;
    failure = "start " + commandLine + " (error " + std::to_string(GetLastError()) + ")";
    return false;
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string rectText(const RECT &rect)
{
    return sizeText(rect.right - rect.left, rect.bottom - rect.top) + " at "
        + std::to_string(rect.left) + "," + std::to_string(rect.top);
}

// Handles the host's messages while waiting up to `milliseconds`, or until `object` is signalled.
// The host must keep answering: adopting a window of another process sends messages to it.
bool pumpUntil(DWORD milliseconds, HANDLE object = nullptr)
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (object && WaitForSingleObject(object, 0) == WAIT_OBJECT_0)
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(object ? 1 : 0, object ? &object : nullptr, FALSE,
                                  DWORD(deadline - now), QS_ALLINPUT);
    }
}

struct WindowSearch
{
    DWORD processId;
    HWND parent; // the direct parent sought; nullptr for top-level windows
    std::vector<HWND> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<WindowSearch *>(data);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId)
        return TRUE;
    if (search->parent ? GetAncestor(window, GA_PARENT) == search->parent
                       : IsWindowVisible(window) != FALSE)
        search->found.push_back(window);
    return TRUE;
}

// The top-level windows of the process that show on the desktop.
std::vector<HWND> visibleTopLevels(DWORD processId)
{
    WindowSearch search{processId, nullptr, {}};
    EnumWindows(collectWindow, LPARAM(&search));
    return search.found;
}

// The windows of the process that are direct children of `host`.
std::vector<HWND> childrenOf(HWND host, DWORD processId)
{
    WindowSearch search{processId, host, {}};
    EnumChildWindows(host, collectWindow, LPARAM(&search));
    return search.found;
}

const wchar_t *const windowClass = L"LumboSaverProbe";

bool registerWindowClass()
{
    WNDCLASSW info{};
    info.lpfnWndProc = DefWindowProcW;
    info.hInstance = GetModuleHandleW(nullptr);
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.lpszClassName = windowClass;
    if (!RegisterClassW(&info))
        return false;
    // Another program's window that covers the host, in a colour of its own (magenta).
    static HBRUSH coverBrush = CreateSolidBrush(RGB(255, 0, 255));
    info.hbrBackground = coverBrush;
    info.lpszClassName = L"LumboSaverProbeCover";
    return RegisterClassW(&info) != 0;
}

HWND createWindow(DWORD style, HWND parent, int x, int y, int width, int height)
{
    return CreateWindowExW(0, windowClass, L"Lumbo3 preview host", style, x, y, width, height,
                           parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The host's client area in screen coordinates: where the adopted window must sit.
RECT clientOnScreen(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// What the screen shows in `area`, read back from the screen as the user sees it: one 0x00RRGGBB
// value a pixel, row by row; empty when it cannot be read.
std::vector<std::uint32_t> screenPixels(const RECT &area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ before = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) {
            const auto *first = static_cast<const std::uint32_t *>(bits);
            pixels.assign(first, first + std::size_t(width) * std::size_t(height));
            for (std::uint32_t &pixel : pixels)
                pixel &= 0xffffff;
        }
        SelectObject(memory, before);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// What the screen shows of the host's client area.
std::vector<std::uint32_t> hostPixels(HWND host)
{
    return screenPixels(clientOnScreen(host));
}

// How many times a second the picture in the host changes, looked at every few milliseconds for
// `seconds`: the preview's frame rate as the user sees it. A figure, not a check.
void printFrameRate(const std::string &kind, HWND host, HANDLE process, int seconds)
{
    std::vector<std::uint32_t> last = hostPixels(host);
    int changes = 0;
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() < start + ULONGLONG(seconds) * 1000 && !pumpUntil(5, process)) {
        std::vector<std::uint32_t> now = hostPixels(host);
        if (now != last)
            ++changes;
        last.swap(now);
    }
    std::printf("-- %s: the picture in the host changed %.1f times a second over %d s\n",
                kind.c_str(), changes / double(seconds), seconds);
}

// Wine shows nothing that one process draws into a window whose top-level window belongs to
// another, so there the saver lies over the host's client area in a window of its own; Windows
// shows the saver's window inside the host.
bool adoptedWindowsShow()
{
    const HMODULE systemLibrary = GetModuleHandleW(L"ntdll.dll");
    return !systemLibrary || !GetProcAddress(systemLibrary, "wine_get_version");
}

// Waits until the saver's window lies exactly over the host's client area on the screen, after
// the host changed; false after 20 s.
bool waitUntilOverHost(HWND host, HWND saverWindow, HANDLE process, RECT &placed)
{
    const ULONGLONG deadline = GetTickCount64() + 20000;
    for (;;) {
        GetWindowRect(saverWindow, &placed);
        const RECT expected = clientOnScreen(host);
        if (EqualRect(&placed, &expected))
            return true;
        if (GetTickCount64() >= deadline || pumpUntil(50, process))
            return false;
    }
}

// The animation shows in the host's client area, as the user sees the screen: nearly every pixel
// differs from the host's own colour, and the picture changes between two looks. Looked at until
// it shows, for 20 s at most: the first frames under wine on a busy machine take a while.
void checkPicture(const std::string &what, HWND host, HANDLE process)
{
    const COLORREF hostColour = GetSysColor(COLOR_WINDOW); // 0x00BBGGRR
    const std::uint32_t hostPixel
        = (GetRValue(hostColour) << 16) | (GetGValue(hostColour) << 8) | GetBValue(hostColour);
    const ULONGLONG deadline = GetTickCount64() + 20000;
    std::size_t notHost = 0;
    std::size_t total = 0;
    bool changed = false;
    do {
        const std::vector<std::uint32_t> first = hostPixels(host);
        if (pumpUntil(300, process))
            break;
        const std::vector<std::uint32_t> second = hostPixels(host);
        total = second.size();
        notHost = 0;
        for (std::uint32_t pixel : second)
            notHost += pixel != hostPixel;
        changed = first != second;
        if (total > 0 && notHost * 10 >= total * 9 && changed)
            break;
    } while (GetTickCount64() < deadline);
    check(total > 0 && notHost * 10 >= total * 9 && changed,
          what + ": the animation shows in the host, " + std::to_string(notHost) + " of "
              + std::to_string(total) + " pixels not the host's colour, "
              + (changed ? "moving" : "standing still"));
}

// Resizes the host's client area, as a settings page resizes its preview, and checks that the
// saver's window takes the same place and size, and its picture shows there.
void followResize(const std::string &kind, HWND host, HWND saverWindow, int width, int height,
                  HANDLE process)
{
    RECT window{};
    GetWindowRect(host, &window);
    RECT client{};
    GetClientRect(host, &client);
    // The frame and caption, if any, stay as they are around the client area.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    SetWindowPos(host, nullptr, 0, 0, width + frameWidth, height + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT placed{};
    const bool followed = waitUntilOverHost(host, saverWindow, process, placed);
    check(followed,
          kind + ": host resized to " + sizeText(width, height) + ", the saver's window is "
              + rectText(placed) + ", the host's client area " + rectText(clientOnScreen(host)));
    if (followed)
        checkPicture(kind + " at " + sizeText(width, height), host, process);
}

// Moves the window that holds the host, as a user drags the settings page, and checks that the
// saver's window is still over the host's client area.
void followMove(const std::string &kind, HWND host, HWND saverWindow, HANDLE process)
{
    const HWND topLevel = GetAncestor(host, GA_ROOT);
    RECT window{};
    GetWindowRect(topLevel, &window);
    SetWindowPos(topLevel, nullptr, window.left + 40, window.top + 30, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT placed{};
    const bool followed = waitUntilOverHost(host, saverWindow, process, placed);
    check(followed,
          kind + ": the host's window moved, the saver's window is " + rectText(placed)
              + ", the host's client area " + rectText(clientOnScreen(host)));
}

// Minimises the window that holds the host and restores it: a window of the saver's over the host
// hides with it (and so draws nothing, as a window that cannot be seen), and shows again over the
// host once it is back.
void followMinimised(const std::string &kind, HWND host, HWND saverWindow, HANDLE process)
{
    const HWND topLevel = GetAncestor(host, GA_ROOT);
    ShowWindow(topLevel, SW_MINIMIZE);
    ULONGLONG deadline = GetTickCount64() + 20000;
    while (IsWindowVisible(saverWindow) && GetTickCount64() < deadline && !pumpUntil(50, process))
        ;
    check(!IsWindowVisible(saverWindow),
          kind + ": the saver's window hides while the window that holds the host is minimised");
    ShowWindow(topLevel, SW_RESTORE);
    deadline = GetTickCount64() + 20000;
    while (!IsWindowVisible(saverWindow) && GetTickCount64() < deadline && !pumpUntil(50, process))
        ;
    RECT placed{};
    const bool back
        = IsWindowVisible(saverWindow) && waitUntilOverHost(host, saverWindow, process, placed);
    check(back, kind + ": the saver's window shows over the host again once it is restored");
    if (back)
        checkPicture(kind + " restored", host, process);
}

// Whether `window` is above `below` in the system's stacking order.
bool isAbove(HWND window, HWND below)
{
    for (HWND above = GetWindow(below, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (above == window)
            return true;
    }
    return false;
}

// The host's colour, 0x00RRGGBB as the screen reads.
std::uint32_t hostColour()
{
    const COLORREF colour = GetSysColor(COLOR_WINDOW); // 0x00BBGGRR
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// What a part of the screen shows, from two looks 300 ms apart.
struct Look
{
    std::size_t total = 0;
    std::size_t notHost = 0; // pixels not of the host's colour
    bool moving = false;
    bool oneColour = false;
};

// False when the saver ended meanwhile.
bool lookAt(const RECT &area, HANDLE process, Look &look)
{
    const std::vector<std::uint32_t> first = screenPixels(area);
    if (pumpUntil(300, process))
        return false;
    const std::vector<std::uint32_t> second = screenPixels(area);
    look.total = second.size();
    look.notHost = 0;
    for (std::uint32_t pixel : second)
        look.notHost += pixel != hostColour();
    look.moving = first != second;
    look.oneColour = !second.empty();
    for (std::uint32_t pixel : second)
        look.oneColour = look.oneColour && pixel == second.front();
    return true;
}

// Whatever shows beyond the window that holds the host (its frame, the desktop) stands still.
bool standsStill(const Look &look)
{
    return look.total > 0 && !look.moving;
}

bool showsAnimation(const Look &look)
{
    return look.total > 0 && look.notHost * 10 >= look.total * 9 && look.moving;
}

// Nothing of the saver: one colour standing still (the covering window's, or the host's where
// the X server keeps the host above the covering window that the system put over it).
bool showsNoSaver(const Look &look)
{
    return look.total > 0 && look.oneColour && !look.moving;
}

// What the user sees of the host shows the animation, and nothing of the saver shows anywhere
// else in `around` (a part of the screen that holds the host's client area): under `cover` where
// it is above the host's top-level window, and outside what the windows holding the host leave
// of it. Looked at until so, for 20 s at most.
void checkShowsHost(const std::string &what, HWND host, HWND cover, HANDLE process)
{
    const RECT client = clientOnScreen(host);
    RECT visible = client;
    for (HWND holder = GetAncestor(host, GA_PARENT); holder && holder != GetDesktopWindow();
         holder = GetAncestor(holder, GA_PARENT)) {
        const RECT holderArea = clientOnScreen(holder);
        IntersectRect(&visible, &visible, &holderArea);
    }
    RECT covered{};
    const bool coveredNow
        = cover && IsWindowVisible(cover) && isAbove(cover, GetAncestor(host, GA_ROOT)) && [&] {
              RECT coverRect{};
              GetWindowRect(cover, &coverRect);
              return IntersectRect(&covered, &visible, &coverRect) != FALSE;
          }();
    // The parts that must show the animation (the visible area left of the cover) and those that
    // must not (the covered part; the host's area outside its holder, right of and below it).
    RECT shown = visible;
    if (coveredNow)
        shown.right = covered.left;
    RECT spillRight{visible.right, client.top, client.right, client.bottom};
    RECT spillBelow{client.left, visible.bottom, visible.right, client.bottom};
    const ULONGLONG deadline = GetTickCount64() + 20000;
    Look shownLook, coveredLook, rightLook, belowLook;
    bool passed = false;
    do {
        if (!lookAt(shown, process, shownLook))
            break;
        if (coveredNow && !lookAt(covered, process, coveredLook))
            break;
        if (!IsRectEmpty(&spillRight) && !lookAt(spillRight, process, rightLook))
            break;
        if (!IsRectEmpty(&spillBelow) && !lookAt(spillBelow, process, belowLook))
            break;
        passed = showsAnimation(shownLook) && (!coveredNow || showsNoSaver(coveredLook))
            && (IsRectEmpty(&spillRight) || standsStill(rightLook))
            && (IsRectEmpty(&spillBelow) || standsStill(belowLook));
    } while (!passed && GetTickCount64() < deadline);
    std::string seen = "the animation "
        + std::string(showsAnimation(shownLook) ? "shows" : "does not show")
        + " where the host shows (" + std::to_string(shownLook.notHost) + " of "
        + std::to_string(shownLook.total) + " pixels not the host's colour, "
        + (shownLook.moving ? "moving)" : "standing still)");
    if (coveredNow)
        seen += std::string(", the covered part ")
            + (showsNoSaver(coveredLook) ? "shows nothing of the saver" : "shows the saver");
    if (!IsRectEmpty(&spillRight) || !IsRectEmpty(&spillBelow))
        seen += std::string(", beyond the window that holds the host ")
            + ((IsRectEmpty(&spillRight) || standsStill(rightLook))
                       && (IsRectEmpty(&spillBelow) || standsStill(belowLook))
                   ? "nothing of the saver"
                   : "the saver spills over");
    check(passed, what + ": " + seen);
}

// A window of another program's that covers the right half of the host and more: brushed in
// a colour of its own, never activated.
HWND makeCover(HWND host)
{
    const RECT client = clientOnScreen(host);
    HWND cover = CreateWindowExW(WS_EX_NOACTIVATE, L"LumboSaverProbeCover", L"cover", WS_POPUP,
                                 (client.left + client.right) / 2, client.top - 10,
                                 client.right - client.left, client.bottom - client.top + 20,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return cover;
}

// The changes of the host's place that the saver's window must follow, each as a user makes it,
// in this order, and what the screen must show after each.
struct StackingChange
{
    const char *name;
    void (*apply)(HWND topLevel, HWND cover);
};

const StackingChange stackingChanges[] = {
    {"covered by another window",
     [](HWND, HWND cover) {
         SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
     }},
    // As an X window manager raises it, which wine then follows: the host's window alone, not
    // the windows it owns.
    {"raised above it",
     [](HWND topLevel, HWND) {
         SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
     }},
    {"covered once more",
     [](HWND, HWND cover) {
         SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
     }},
    // As a click on it activates it.
    {"activated",
     [](HWND topLevel, HWND) {
         SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
         SetForegroundWindow(topLevel);
     }},
    {"lowered below it",
     [](HWND topLevel, HWND cover) {
         SetWindowPos(topLevel, cover, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
     }},
    {"covered again",
     [](HWND, HWND cover) {
         SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
     }},
    {"uncovered", [](HWND, HWND cover) { ShowWindow(cover, SW_HIDE); }},
    {"raised with nothing over it",
     [](HWND topLevel, HWND) {
         SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
     }},
};

// Each change of the table, then the check of what the screen shows.
void followStacking(const std::string &kind, HWND host, HANDLE process)
{
    const HWND topLevel = GetAncestor(host, GA_ROOT);
    const HWND cover = makeCover(host);
    check(cover != nullptr, kind + ": a covering window made");
    if (!cover)
        return;
    for (const StackingChange &change : stackingChanges) {
        change.apply(topLevel, cover);
        checkShowsHost(kind + ": " + change.name, host, cover, process);
    }
    DestroyWindow(cover);
}

// How soon the saver must end once its host is gone: it looks at the host ten times a second,
// and ends within 140 ms here; a slower look at the host shows.
constexpr ULONGLONG hostGoneBoundMs = 300;

int runPreview(const std::string &kind, const char *program, const std::string &form,
               int figureSeconds)
{
    if (!registerWindowClass()) {
        std::printf("FAIL: cannot register a window class (error %lu)\n", GetLastError());
        return 1;
    }
    // The system's screen-saver page shows the preview in a small child area of a dialog; a
    // top-level host with a border and a caption has a client area smaller than the window, so
    // that the window's size cannot pass for the client area's.
    HWND page = nullptr;
    HWND host = nullptr;
    if (kind == "page") {
        page = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 60, 40, 560, 420);
        host = createWindow(WS_CHILD | WS_VISIBLE, page, 24, 18, 152, 112);
    } else if (kind == "captioned") {
        host = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 60, 40, 360, 250);
    } else if (kind == "clipped") {
        // A preview area larger than what its page shows of it: it reaches past the page's
        // client area to the right and below.
        page = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 60, 40, 300, 220);
        host = createWindow(WS_CHILD | WS_VISIBLE, page, 180, 110, 240, 180);
    } else {
        std::printf("FAIL: unknown host kind %s\n", kind.c_str());
        return 1;
    }
    pumpUntil(200);
    check(host != nullptr, kind + ": host window created");
    if (!host)
        return failedChecks();
    RECT hostClient{};
    GetClientRect(host, &hostClient);
    RECT hostWindow{};
    GetWindowRect(host, &hostWindow);
    std::printf("-- %s host: client %s, window %s\n", kind.c_str(),
                sizeText(hostClient.right, hostClient.bottom).c_str(),
                rectText(hostWindow).c_str());

    PROCESS_INFORMATION process{};
    std::string failure;
    if (!startWithHandle(program, form, host, process, failure)) {
        check(false, kind + ": " + failure);
        return failedChecks();
    }
    CloseHandle(process.hThread);

    // Until the saver's window shows, inside the host or over it: a start under wine on a busy
    // machine takes seconds. Any other top-level window of the saver seen meanwhile is a fault.
    const bool inside = adoptedWindowsShow();
    std::vector<HWND> topLevelsSeen;
    HWND saverWindow = nullptr;
    auto noteTopLevels = [&] {
        for (HWND window : visibleTopLevels(process.dwProcessId)) {
            if (!inside && !saverWindow)
                saverWindow = window;
            if (window == saverWindow)
                continue;
            RECT rect{};
            GetWindowRect(window, &rect);
            std::printf("   top-level window of the saver: %s\n", rectText(rect).c_str());
            topLevelsSeen.push_back(window);
        }
    };
    const ULONGLONG startDeadline = GetTickCount64() + 60000;
    while (!saverWindow && GetTickCount64() < startDeadline) {
        if (pumpUntil(50, process.hProcess))
            break; // the saver ended
        if (inside) {
            for (HWND child : childrenOf(host, process.dwProcessId)) {
                if (IsWindowVisible(child))
                    saverWindow = child;
            }
        }
        noteTopLevels();
    }
    check(saverWindow != nullptr,
          kind
              + (inside ? ": the saver's window shows as a child of the host"
                        : ": the saver's window shows (over the host: wine shows no window "
                          "adopted into another program's)"));
    // Long enough for anything the saver does after its first show (many of its 100 ms looks at
    // its host included) to take effect.
    if (saverWindow && !pumpUntil(2000, process.hProcess))
        noteTopLevels();

    if (saverWindow && inside) {
        const std::vector<HWND> children = childrenOf(host, process.dwProcessId);
        check(children.size() == 1 && children.front() == saverWindow,
              kind + ": exactly one window of the saver in the host, the same one throughout");
        const LONG_PTR style = GetWindowLongPtrW(saverWindow, GWL_STYLE);
        check((style & WS_CHILD) && !(style & WS_POPUP),
              kind + ": the window has the child style and not the pop-up style");
    } else if (saverWindow) {
        const HWND owner = GetWindow(saverWindow, GW_OWNER);
        check(owner == GetAncestor(host, GA_ROOT),
              kind + ": the saver's window is owned by the window that holds the host");
        const LONG_PTR extended = GetWindowLongPtrW(saverWindow, GWL_EXSTYLE);
        check((extended & WS_EX_TOOLWINDOW) != 0,
              kind + ": the saver's window has no button on the task bar");
        check(GetForegroundWindow() != saverWindow,
              kind + ": the saver's window did not take the focus");
    }
    if (saverWindow) {
        RECT client{};
        GetClientRect(saverWindow, &client);
        check(client.right == hostClient.right && client.bottom == hostClient.bottom,
              kind + ": client size " + sizeText(client.right, client.bottom)
                  + ", the host's client area " + sizeText(hostClient.right, hostClient.bottom));
        RECT placed{};
        GetWindowRect(saverWindow, &placed);
        const RECT expected = clientOnScreen(host);
        check(EqualRect(&placed, &expected),
              kind + ": the window covers " + rectText(placed) + " on the screen, the host's "
                  + "client area " + rectText(expected));
        if (kind == "clipped")
            checkShowsHost(kind, host, nullptr, process.hProcess);
        else
            checkPicture(kind, host, process.hProcess);
    }
    if (saverWindow && figureSeconds > 0)
        printFrameRate(kind, host, process.hProcess, figureSeconds);
    if (saverWindow && kind != "clipped")
        followStacking(kind, host, process.hProcess);
    // Larger and smaller, as settings pages resize their preview windows, and moved.
    if (saverWindow && kind != "clipped") {
        followResize(kind, host, saverWindow, 400, 300, process.hProcess);
        followResize(kind, host, saverWindow, 200, 150, process.hProcess);
        followMove(kind, host, saverWindow, process.hProcess);
    }
    if (saverWindow && !inside && kind != "clipped")
        followMinimised(kind, host, saverWindow, process.hProcess);
    check(topLevelsSeen.empty(), kind + ": no other top-level window of the saver showed");
    const bool ranOn = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
    check(ranOn, kind + ": the saver runs while the host is there");

    // The host goes, as when the settings page closes: the saver must end by itself, with 0.
    DestroyWindow(host);
    const ULONGLONG destroyedAt = GetTickCount64();
    const bool ended = pumpUntil(10000, process.hProcess);
    const ULONGLONG took = GetTickCount64() - destroyedAt;
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (ranOn) {
        check(ended && took <= hostGoneBoundMs,
              kind + ": the saver ended " + std::to_string(took)
                  + " ms after the host was destroyed (at most " + std::to_string(hostGoneBoundMs)
                  + " ms)");
        check(exitCode == 0, kind + ": exit code " + std::to_string(exitCode));
    }
    if (!ended)
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    if (page)
        DestroyWindow(page);
    pumpUntil(100);
    return checksSummary();
}

struct OtherDesktop
{
    HANDLE ready = nullptr;
    HWND window = nullptr;
    std::string failure;
};

// A thread of its own on a desktop of its own, with a window there that lives as long as the
// probe.
DWORD WINAPI hostOnOtherDesktop(void *data)
{
    auto *other = static_cast<OtherDesktop *>(data);
    HDESK desktop = CreateDesktopW(L"LumboProbeOther", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop)
        other->failure = "CreateDesktop, error " + std::to_string(GetLastError());
    else if (!SetThreadDesktop(desktop))
        other->failure = "SetThreadDesktop, error " + std::to_string(GetLastError());
    else if (!(other->window = createWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 152, 112)))
        other->failure = "CreateWindow, error " + std::to_string(GetLastError());
    SetEvent(other->ready);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

int runRefusedPreview(const char *program)
{
    if (!registerWindowClass()) {
        std::printf("FAIL: cannot register a window class (error %lu)\n", GetLastError());
        return 1;
    }
    OtherDesktop other;
    other.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CreateThread(nullptr, 0, hostOnOtherDesktop, &other, 0, nullptr);
    // Wine starts a desktop process for a new desktop, which takes a while on a busy machine.
    if (WaitForSingleObject(other.ready, 60000) != WAIT_OBJECT_0)
        other.failure = "no window within 60 s";
    check(other.window != nullptr && IsWindow(other.window),
          "refused: a host window on another desktop " + other.failure);
    if (!other.window)
        return failedChecks();

    PROCESS_INFORMATION process{};
    std::string failure;
    if (!startWithHandle(program, "/p", other.window, process, failure)) {
        check(false, "refused: " + failure);
        return failedChecks();
    }
    CloseHandle(process.hThread);

    bool windowShowed = false;
    const ULONGLONG started = GetTickCount64();
    bool ended = false;
    while (!ended && GetTickCount64() - started < 60000) {
        ended = pumpUntil(50, process.hProcess);
        if (!visibleTopLevels(process.dwProcessId).empty())
            windowShowed = true;
    }
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &exitCode);
    check(ended,
          "refused: the saver ended by itself, after " + std::to_string(GetTickCount64() - started)
              + " ms");
    check(exitCode == 1, "refused: exit code " + std::to_string(exitCode));
    check(!windowShowed, "refused: no window of the saver showed");
    if (!ended)
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    // The other desktop's thread still waits for messages: end the whole probe here.
    ExitProcess(UINT(checksSummary()));
}

int runOwnedSettings(const char *program)
{
    if (!registerWindowClass()) {
        std::printf("FAIL: cannot register a window class (error %lu)\n", GetLastError());
        return 1;
    }
    HWND owner = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 40, 30, 700, 540);
    pumpUntil(200);
    check(owner != nullptr, "settings: owner window created");
    if (!owner)
        return failedChecks();
    PROCESS_INFORMATION process{};
    std::string failure;
    if (!startWithHandle(program, "/c:", owner, process, failure)) {
        check(false, "settings: " + failure);
        return failedChecks();
    }
    CloseHandle(process.hThread);

    HWND dialog = nullptr;
    const ULONGLONG startDeadline = GetTickCount64() + 60000;
    while (!dialog && GetTickCount64() < startDeadline && !pumpUntil(50, process.hProcess)) {
        const std::vector<HWND> shown = visibleTopLevels(process.dwProcessId);
        if (!shown.empty())
            dialog = shown.front();
    }
    check(dialog != nullptr, "settings: the dialog shows");
    if (dialog) {
        // The owner is set once the dialog shows; give it a moment.
        const ULONGLONG ownerDeadline = GetTickCount64() + 5000;
        while (GetWindow(dialog, GW_OWNER) != owner && GetTickCount64() < ownerDeadline)
            pumpUntil(50);
        check(GetWindow(dialog, GW_OWNER) == owner, "settings: the dialog is owned by the window");
        RECT ownerRect{};
        GetWindowRect(owner, &ownerRect);
        RECT dialogRect{};
        GetWindowRect(dialog, &dialogRect);
        const long dx
            = (dialogRect.left + dialogRect.right) / 2 - (ownerRect.left + ownerRect.right) / 2;
        const long dy
            = (dialogRect.top + dialogRect.bottom) / 2 - (ownerRect.top + ownerRect.bottom) / 2;
        // The dialog's frame, which the library adds around the size it centred, shifts it a
        // little.
        check(std::labs(dx) <= 30 && std::labs(dy) <= 30,
              "settings: the dialog " + rectText(dialogRect) + " is centred on the window "
                  + rectText(ownerRect));

        // Escape, as a key press reaches the focused dialog.
        SetForegroundWindow(dialog);
        PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(dialog, WM_KEYUP, VK_ESCAPE, 0xc0010001);
    }
    const bool ended = pumpUntil(15000, process.hProcess);
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &exitCode);
    check(ended && exitCode == 0, "settings: Escape ended it with " + std::to_string(exitCode));
    if (!ended)
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    DestroyWindow(owner);
    return checksSummary();
}

struct SaverWindows
{
    std::vector<HWND> windows;
};

BOOL CALLBACK collectSaverWindow(HWND window, LPARAM data)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return TRUE;
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    const bool named = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    const std::wstring image(path, named ? length : 0);
    const std::wstring saverName = L"\\lumbo3.scr";
    std::wstring lower = image;
    for (wchar_t &c : lower)
        c = wchar_t(towlower(c));
    if (IsWindowVisible(window) && lower.size() >= saverName.size()
        && lower.compare(lower.size() - saverName.size(), saverName.size(), saverName) == 0)
        reinterpret_cast<SaverWindows *>(data)->windows.push_back(window);
    return TRUE;
}

// The notification carries a pointer to the setting: it must point into the saver's memory.
int sendDisplayState(const std::string &state)
{
    // The console display state as the system reports it: 0 off, 1 on, 2 dimmed.
    const DWORD displayState = state == "on" ? 1 : state == "dimmed" ? 2 : 0;
    SaverWindows saver;
    EnumWindows(collectSaverWindow, LPARAM(&saver));
    int reached = 0;
    for (HWND window : saver.windows) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
        if (!process)
            continue;
        const SIZE_T size = sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD);
        std::vector<unsigned char> setting(size);
        auto *header = reinterpret_cast<POWERBROADCAST_SETTING *>(setting.data());
        header->PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
        header->DataLength = sizeof(DWORD);
        std::memcpy(header->Data, &displayState, sizeof displayState);
        void *remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
        DWORD_PTR result = 0;
        if (remote && WriteProcessMemory(process, remote, setting.data(), size, nullptr)
            && SendMessageTimeoutW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                                   LPARAM(remote), SMTO_ABORTIFHUNG, 10000, &result))
            ++reached;
        if (remote)
            VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        CloseHandle(process);
    }
    std::printf("display %s: told %d of %zu window(s) of the saver\n", state.c_str(), reached,
                saver.windows.size());
    return reached > 0 && reached == int(saver.windows.size()) ? 0 : 1;
}

// What the system does when the displays change under the saver, round after round: it moves the
// cursor itself (onto a screen that is still there), so that the window under it gets a mouse
// move, and tells every top-level window of the change (WM_DISPLAYCHANGE), in either order as the
// saver's thread sees them. The move is handed to the saver's window as the message the system
// sends; the cursor itself stays, since under wine a cursor moved by a program comes back through
// the X server as the pointer's own motion. Every move names a place where no input put the cursor.
int makeSystemMoves(int rounds)
{
    SaverWindows saver;
    EnumWindows(collectSaverWindow, LPARAM(&saver));
    if (saver.windows.empty()) {
        std::printf("no window of the saver\n");
        return 1;
    }
    HWND target = saver.windows.front();
    RECT client{};
    GetClientRect(target, &client);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    auto tellDisplayChange = [&] {
        for (HWND window : saver.windows) {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height),
                                SMTO_ABORTIFHUNG, 10000, &result);
        }
    };
    int moved = 0;
    for (int round = 0; round < rounds; ++round) {
        const int x = 40 + 11 * round;
        const int y = client.bottom - 40 - 3 * round;
        if (round % 2)
            tellDisplayChange();
        if (PostMessageW(target, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)))
            ++moved;
        if (round % 2 == 0)
            tellDisplayChange();
        // Time for the saver to take each move on its own.
        Sleep(150);
    }
    std::printf("system moves: %d of %d, to the first of %zu window(s) of the saver\n", moved,
                rounds, saver.windows.size());
    return moved == rounds ? 0 : 1;
}

int saverShown()
{
    SaverWindows saver;
    EnumWindows(collectSaverWindow, LPARAM(&saver));
    std::printf("%zu window(s) of the saver show\n", saver.windows.size());
    return saver.windows.empty() ? 1 : 0;
}

int holdFile(const char *path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot open %s (error %lu)\n", path, GetLastError());
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}

// A DIB is a BMP file without its 14-byte file header; the pixels follow the info header and,
// for 8 bits or fewer per pixel or bit-field masks, a colour table.
int saveClipboard(const char *path)
{
    bool open = false;
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (!(open = OpenClipboard(nullptr)) && GetTickCount64() < deadline)
        Sleep(50);
    if (!open) {
        std::printf("cannot open the clipboard\n");
        return 1;
    }
    HANDLE data = GetClipboardData(CF_DIB);
    const void *bits = data ? GlobalLock(data) : nullptr;
    if (!bits) {
        CloseClipboard();
        std::printf("no image on the clipboard\n");
        return 1;
    }
    const SIZE_T size = GlobalSize(data);
    BITMAPINFOHEADER header;
    std::memcpy(&header, bits, sizeof header);
    DWORD tableBytes = 0;
    if (header.biBitCount <= 8)
        tableBytes = (header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount) * 4;
    else if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof header)
        tableBytes = 12;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42; // "BM"
    file.bfSize = DWORD(sizeof file + size);
    file.bfOffBits = DWORD(sizeof file + header.biSize + tableBytes);
    FILE *out = std::fopen(path, "wb");
    const bool written = out && std::fwrite(&file, sizeof file, 1, out) == 1
        && std::fwrite(bits, size, 1, out) == 1;
    if (out)
        std::fclose(out);
    GlobalUnlock(data);
    CloseClipboard();
    std::printf("clipboard: %ldx%ld, %u bits\n", header.biWidth, header.biHeight,
                unsigned(header.biBitCount));
    return written ? 0 : 1;
}

} // namespace

// The saver's windows that show, once there is one, within the time given.
std::vector<HWND> waitForSaverWindows(DWORD timeoutMs)
{
    const DWORD deadline = GetTickCount() + timeoutMs;
    for (;;) {
        SaverWindows saver;
        EnumWindows(collectSaverWindow, LPARAM(&saver));
        if (!saver.windows.empty() || GetTickCount() >= deadline)
            return saver.windows;
        pumpUntil(100);
    }
}

int runOnTop(const std::string &when, int seconds)
{
    WNDCLASSW info{};
    info.lpfnWndProc = DefWindowProcW;
    info.hInstance = GetModuleHandleW(nullptr);
    info.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    info.lpszClassName = L"LumboOnTopProbe";
    RegisterClassW(&info);
    const auto makeOnTop = [&info] {
        HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                      info.lpszClassName, L"Always on top", WS_POPUP, 200, 150, 400,
                                      300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // As always-on-top programs put themselves on top: above every window, topmost ones too.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(window);
        return window;
    };
    HWND onTop = nullptr;
    if (when == "before") {
        onTop = makeOnTop();
        std::printf("ready\n");
        std::fflush(stdout);
    }
    const std::vector<HWND> saver = waitForSaverWindows(60000);
    check(!saver.empty(), "the saver's windows show");
    if (saver.empty())
        return checksSummary();
    bool topmost = true;
    for (HWND window : saver)
        topmost = topmost && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    check(topmost, "the saver's windows are topmost");
    if (!onTop) {
        // Once the saver has settled: under wine a window made while the saver's window is still
        // being activated can end up below it in the system's order but above it on the X
        // server, a split that Windows itself never has.
        pumpUntil(3000);
        onTop = makeOnTop();
        std::printf("ready\n");
        std::fflush(stdout);
    }
    check(IsWindowVisible(onTop), "the always-on-top window shows");

    // It stays for the test to look at the screen.
    pumpUntil(DWORD(seconds) * 1000);
    DestroyWindow(onTop);
    return checksSummary();
}

// Whether the host's area shows the animation: nearly every pixel neither the host's colour nor
// the covering window's.
bool animationShows(HWND host)
{
    const std::vector<std::uint32_t> pixels = hostPixels(host);
    std::size_t other = 0;
    for (std::uint32_t pixel : pixels)
        other += pixel != hostColour() && pixel != 0xff00ff;
    return !pixels.empty() && other * 10 >= pixels.size() * 9;
}

int runRaiseFigures(const char *program, int rounds)
{
    if (!registerWindowClass())
        return 1;
    HWND page = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 60, 40, 560, 420);
    HWND host = createWindow(WS_CHILD | WS_VISIBLE, page, 24, 18, 152, 112);
    pumpUntil(200);
    PROCESS_INFORMATION process{};
    std::string failure;
    if (!page || !host || !startWithHandle(program, "/p", host, process, failure)) {
        std::printf("cannot start: %s\n", failure.c_str());
        return 1;
    }
    CloseHandle(process.hThread);
    const ULONGLONG startDeadline = GetTickCount64() + 60000;
    while (!animationShows(host) && GetTickCount64() < startDeadline)
        if (pumpUntil(50, process.hProcess))
            break;
    RECT pageRect{};
    GetWindowRect(page, &pageRect);
    HWND cover = CreateWindowExW(
        WS_EX_NOACTIVATE, L"LumboSaverProbeCover", L"cover", WS_POPUP, pageRect.left - 10,
        pageRect.top - 10, pageRect.right - pageRect.left + 20, pageRect.bottom - pageRect.top + 20,
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int round = 1; round <= rounds && cover; ++round) {
        SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        pumpUntil(1000, process.hProcess);
        const ULONGLONG raised = GetTickCount64();
        SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(page);
        bool shown = false;
        while (!(shown = animationShows(host)) && GetTickCount64() < raised + 10000)
            if (pumpUntil(5, process.hProcess))
                break;
        if (shown)
            std::printf("-- raise %d: the animation showed in the host %llu ms after the page "
                        "was activated\n",
                        round, GetTickCount64() - raised);
        else
            std::printf("-- raise %d: the animation did not show within 10 s\n", round);
    }
    if (cover)
        DestroyWindow(cover);
    DestroyWindow(host);
    const ULONGLONG destroyed = GetTickCount64();
    const bool ended = pumpUntil(10000, process.hProcess);
    if (ended)
        std::printf("-- host closed: the saver ended %llu ms after the host was destroyed\n",
                    GetTickCount64() - destroyed);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    DestroyWindow(page);
    return ended ? 0 : 1;
}

int runRegistered(const char *name)
{
    const std::wstring valueName(name, name + std::strlen(name));
    wchar_t command[4096] = {};
    DWORD size = sizeof command - sizeof(wchar_t);
    const LSTATUS read = RegGetValueW(
        HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumbo3",
        valueName.c_str(), RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, command, &size);
    if (read != ERROR_SUCCESS) {
        std::printf("no %s registered (error %ld)\n", name, long(read));
        return 1;
    }
    std::printf("running %ls\n", command);
    std::fflush(stdout);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("cannot start it (error %lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        std::printf("it did not end within 120 s\n");
        TerminateProcess(process.hProcess, 1);
    } else {
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hProcess);
    std::printf("exit code %lu\n", exitCode);
    return int(exitCode);
}

int saverRunning()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szExeFile, L"Lumbo3.scr") == 0;
    CloseHandle(snapshot);
    return found ? 0 : 1;
}

int main(int argc, char *argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "preview" && (argc == 4 || argc == 5))
        return runPreview(argv[2], argv[3], argc == 5 ? argv[4] : "/p", 0);
    if (command == "previewfigures" && argc == 4)
        return runPreview("page", argv[2], "/p", std::atoi(argv[3]));
    if (command == "settings" && argc == 3)
        return runOwnedSettings(argv[2]);
    if (command == "display" && argc == 3)
        return sendDisplayState(argv[2]);
    if (command == "refused" && argc == 3)
        return runRefusedPreview(argv[2]);
    if (command == "clipboard" && argc == 3)
        return saveClipboard(argv[2]);
    if (command == "systemmoves" && argc == 3)
        return makeSystemMoves(std::atoi(argv[2]));
    if (command == "shown" && argc == 2)
        return saverShown();
    if (command == "raisefigures" && argc == 4)
        return runRaiseFigures(argv[2], std::atoi(argv[3]));
    if (command == "registered" && argc == 3)
        return runRegistered(argv[2]);
    if (command == "running" && argc == 2)
        return saverRunning();
    if (command == "hold" && argc == 3)
        return holdFile(argv[2]);
    if (command == "ontop" && argc == 4)
        return runOnTop(argv[2], std::atoi(argv[3]));
    std::printf(
        "usage: saverprobe preview page|captioned|clipped PROGRAM [/p|/p:] | previewfigures "
        "PROGRAM SECONDS | raisefigures PROGRAM ROUNDS | refused PROGRAM | "
        "settings PROGRAM | display off|dimmed|on | clipboard FILE.bmp | shown | "
        "registered NAME | running | hold FILE | systemmoves ROUNDS | ontop before|after "
        "SECONDS\n");
    return 100;
}
