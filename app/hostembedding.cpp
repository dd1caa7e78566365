#include "hostembedding.h"

#include "hosthandle.h"
#include "hostwatch.h"
#include "hostwindow.h"

#include <QThread>
#include <QWindow>

namespace {

constexpr unsigned long hostWaitStepMs = 100;
constexpr int hostWaitSteps = 30;

// Makes `window` a frameless window of its own that lies exactly over the host's client area on
// the screen, follows its place and size, is kept above the host's top-level window (owned by
// it) and hides while the host is off the screen (see HostWatch). It takes no focus. False
// when the host refuses to own it or its area cannot be read.
bool placeOverHost(QWindow *window, const HostHandle &host)
{
    // A tool window has no button on the task bar; one that takes no focus leaves the keyboard
    // with the settings page.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // A host that will not own the window (one on another desktop) refuses it, as it would
    // refuse it as a child.
    if (!HostWindow::setOwner(std::int64_t(window->winId()), host.window()))
        return false;
    auto *watch = new HostWatch(host.window(), window, HostWatch::Placement::Over);
    const QRect geometry = watch->wantedGeometry();
    if (geometry.isEmpty()) {
        delete watch;
        return false;
    }
    window->setGeometry(geometry);
    return true;
}

} // namespace

bool waitForHost(const HostHandle &host)
{
    for (int step = 0; step < hostWaitSteps; ++step) {
        if (hostExists(host))
            return true;
        QThread::msleep(hostWaitStepMs);
    }
    return hostExists(host);
}

bool hostExists(const HostHandle &host)
{
    return HostWindow::exists(host.window());
}

bool embedInHost(QWindow *window, const HostHandle &host)
{
    if (!HostWindow::showsAdoptedWindows())
        return placeOverHost(window, host);
    window->setFlags(Qt::FramelessWindowHint);
    // winId() creates the native window now, while it is hidden, so that it is already inside
    // the host when it first appears.
    if (!HostWindow::adopt(std::int64_t(window->winId()), host.window()))
        return false;
    auto *watch = new HostWatch(host.window(), window, HostWatch::Placement::Inside);
    window->setGeometry(watch->wantedGeometry());
    return true;
}
