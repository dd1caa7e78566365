#include "waylandfamily.h"
#include "waylandlibraryquiet.h"

#include <LayerShellQt/Shell>
#include <LayerShellQt/Window>

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QWindow>

#include <wayland-client.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace WaylandDesktop {

namespace {

// How long the Wayland display may take to list what it offers: a compositor that hangs must
// not keep the saver from starting on X11.
constexpr std::chrono::milliseconds probeTimeout{2000};
constexpr char layerShellInterface[] = "zwlr_layer_shell_v1";

// What the Wayland display offers, asked on a connection of our own before Qt makes its own.
struct WaylandReach
{
    bool connects = false;
    QString failure; // why it does not
    bool layerShell = false;
};

struct StartState
{
    bool saverMode = false;
    bool waylandRequested = false; // by us, in QT_QPA_PLATFORM
    bool layerShellOffered = false;
    bool layerShellMissing = false; // the compositor has it, LayerShellQt's plugin is not there
    // Why the Wayland display was not used; said once Qt has started on X11 instead (where X11
    // fails too, the one line of that failure is all that is said).
    QString waylandFailure;
};

StartState &state()
{
    static StartState startState;
    return startState;
}

void onGlobal(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, layerShellInterface) == 0)
        *static_cast<bool *>(data) = true;
}

void onGlobalRemoved(void *, wl_registry *, uint32_t) { }

void onSynced(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}

// Connects, lists the globals and waits for the compositor's answer within the timeout.
WaylandReach probeWayland()
{
    WaylandReach reach;
    wl_display *display = nullptr;
    {
        // What the library says of a display it cannot reach (such as XDG_RUNTIME_DIR missing)
        // is kept as the reason instead of printed.
        const WaylandLibraryQuiet quiet;
        display = wl_display_connect(nullptr);
        if (!display) {
            reach.failure = quiet.lastRemark().isEmpty()
                ? QString::fromLocal8Bit(std::strerror(errno))
                : quiet.lastRemark();
            return reach;
        }
    }
    static const wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};
    static const wl_callback_listener syncListener = {onSynced};
    bool layerShell = false;
    bool synced = false;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &layerShell);
    wl_callback *sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &syncListener, &synced);

    const auto deadline = std::chrono::steady_clock::now() + probeTimeout;
    while (!synced) {
        if (wl_display_flush(display) < 0 && errno != EAGAIN)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0)
            break;
        if (wl_display_dispatch(display) < 0)
            break;
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);

    reach.connects = synced;
    reach.failure = synced ? QString() : QStringLiteral("it did not answer");
    reach.layerShell = layerShell;
    return reach;
}

// Qt loads the layer shell from a plugin of LayerShellQt's (Debian's layer-shell-qt); without it
// Qt's Wayland platform would make no window at all.
bool layerShellPluginInstalled()
{
    const QString plugins = QLibraryInfo::location(QLibraryInfo::PluginsPath);
    return QFileInfo::exists(plugins
                             + QStringLiteral("/wayland-shell-integration/liblayer-shell.so"));
}

// Sets the blank cursor again each time the pointer comes over the window. Qt 5.15 sends the
// compositor nothing for a cursor set before the pointer came, nor for one set again unchanged:
// a shape of another kind first, then the blank one, makes it send the empty cursor.
class PointerHider : public QObject
{
public:
    explicit PointerHider(QWindow *window)
        : QObject(window),
          window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Enter) {
            window->setCursor(QCursor(Qt::ArrowCursor));
            window->setCursor(QCursor(Qt::BlankCursor));
        }
        return false;
    }

private:
    QWindow *window;
};

} // namespace

void choosePlatform(const StartRequest &request)
{
    StartState &start = state();
    start.saverMode = request.saverMode;
    const bool asked = request.askForWayland;
    if (!asked && !(request.userChoseWayland && start.saverMode))
        return;

    const WaylandReach reach = probeWayland();
    if (asked && !reach.connects) {
        start.waylandFailure
            = QStringLiteral(
                  "cannot connect to the Wayland display \"%1\" (%2); drawing through X11")
                  .arg(qEnvironmentVariable("WAYLAND_DISPLAY"), reach.failure);
        return;
    }
    if (asked) {
        // X11 stays behind Wayland for the case that Qt's Wayland platform is not installed.
        qputenv("QT_QPA_PLATFORM",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "wayland;xcb");
        start.waylandRequested = true;
    }
    if (start.saverMode && reach.layerShell) {
        start.layerShellMissing = !layerShellPluginInstalled();
        start.layerShellOffered = !start.layerShellMissing;
        // This turns every window made from now on into a layer surface, dialogs included: only
        // saver mode, which makes none but its covers, may ask for it.
        if (start.layerShellOffered)
            LayerShellQt::Shell::useLayerShell();
    }
}

QStringList confirmPlatform()
{
    const QString fullScreenFallback = QStringLiteral(
        "the saver asks the compositor for a full-screen window without a frame on "
        "each output, which it shows above its panels if it will");
    StartState &start = state();
    QStringList remarks;
    if (!start.waylandFailure.isEmpty())
        remarks.append(start.waylandFailure);
    if (start.waylandRequested) {
        qunsetenv("QT_QPA_PLATFORM");
        if (!isActive()) {
            remarks.append(QStringLiteral("Qt's Wayland platform did not start (package "
                                          "qtwayland5); drawing through X11"));
        }
    }
    if (!start.saverMode || !isActive() || start.layerShellOffered)
        return remarks;
    if (start.layerShellMissing) {
        remarks.append(
            QStringLiteral("LayerShellQt's plugin is missing (package layer-shell-qt): %1")
                .arg(fullScreenFallback));
    } else {
        remarks.append(
            QStringLiteral("the compositor offers no layer shell: %1").arg(fullScreenFallback));
    }
    return remarks;
}

} // namespace WaylandDesktop

namespace Wayland {

using WaylandDesktop::state;

bool WaylandDesktopAnswers::coversOnOverlay()
{
    return state().layerShellOffered;
}

void WaylandDesktopAnswers::makeOverlay(QWindow *window, QScreen *screen)
{
    window->setScreen(screen);
    LayerShellQt::Window *surface = LayerShellQt::Window::get(window);
    surface->setLayer(LayerShellQt::Window::LayerOverlay);
    surface->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityExclusive);
    surface->setAnchors(LayerShellQt::Window::Anchors(
        LayerShellQt::Window::AnchorTop | LayerShellQt::Window::AnchorBottom
        | LayerShellQt::Window::AnchorLeft | LayerShellQt::Window::AnchorRight));
    // -1: over panels too, and nothing moves aside for it.
    surface->setExclusiveZone(-1);
    surface->setDesiredOutput(screen);
    surface->setScope(QStringLiteral("lumbo3-saver"));
}

void WaylandDesktopAnswers::keepPointerHidden(QWindow *window)
{
    new WaylandDesktop::PointerHider(window);
}

} // namespace Wayland
