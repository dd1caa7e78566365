#include "hostembedding.h"

#include "devicepixels.h"
#include "hosthandle.h"
#include "hostsizefollower.h"
#include "hostwindow.h"

#include <QThread>
#include <QWindow>

namespace {

constexpr unsigned long hostWaitStepMs = 500;
constexpr int hostWaitSteps = 6;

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
    window->setFlags(Qt::FramelessWindowHint);
    // winId() creates the native window now, while it is hidden, so that it is already inside
    // the host when it first appears.
    if (!HostWindow::adopt(std::int64_t(window->winId()), host.window()))
        return false;
    const HostWindow::Size size = HostWindow::clientSize(host.window());
    window->setPosition(QPoint(0, 0));
    // The host measures in device pixels, the window in logical ones.
    window->resize(coveringSize(QSize(size.width, size.height), window->devicePixelRatio()));
    new HostSizeFollower(host.window(), window);
    return true;
}
