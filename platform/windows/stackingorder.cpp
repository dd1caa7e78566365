#include "windowsfamily.h"

#include <QObject>
#include <QTimer>
#include <QWindow>

#include <windows.h>

// Windows keeps topmost windows above the others by itself, but a topmost window made or raised
// later lies above the earlier ones; the system tells nobody of it, so the saver looks.
namespace Windows {

namespace {
constexpr int lookIntervalMs = 100;
} // namespace

Qt::WindowFlags StackingOrderAnswers::coverFlags()
{
    // WS_EX_TOPMOST.
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

void StackingOrderAnswers::watch(QObject *owner, std::function<void()> changed)
{
    auto *looks = new QTimer(owner);
    QObject::connect(looks, &QTimer::timeout, owner, std::move(changed));
    looks->start(lookIntervalMs);
}

bool StackingOrderAnswers::anotherAbove(const QList<QWindow *> &windows)
{
    const DWORD thisProcess = GetCurrentProcessId();
    for (QWindow *window : windows) {
        const HWND cover = HWND(window->winId());
        RECT covered;
        if (!GetWindowRect(cover, &covered))
            continue;
        for (HWND above = GetWindow(cover, GW_HWNDPREV); above;
             above = GetWindow(above, GW_HWNDPREV)) {
            DWORD process = 0;
            GetWindowThreadProcessId(above, &process);
            RECT rectangle, overlap;
            if (process != thisProcess && IsWindowVisible(above) && GetWindowRect(above, &rectangle)
                && IntersectRect(&overlap, &rectangle, &covered)) {
                return true;
            }
        }
    }
    return false;
}

void StackingOrderAnswers::raise(const QList<QWindow *> &windows)
{
    for (QWindow *window : windows) {
        SetWindowPos(HWND(window->winId()), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

} // namespace Windows
