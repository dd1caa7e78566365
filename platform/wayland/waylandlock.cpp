#include "waylandfamily.h"
#include "waylandlibraryquiet.h"

#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <wayland-client.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace WaylandLock {

namespace {

// How often the watch looks in any case. A look is not free: on sway 1.7 a granted inhibitor
// moves the keyboard and the pointer away from the saver's surfaces and back, and sends each a
// new configure, which Qt answers with a frame drawn out of turn.
constexpr std::chrono::milliseconds lookInterval{1000};
// How long the pointer may be away from every window of ours before the watch looks at once. A
// lock takes the pointer with the inhibitor and keeps it; a look of the watch's own takes it and
// gives it back within the same handling, as does the pointer going from one output to another.
constexpr std::chrono::milliseconds pointerAwayLook{50};
// A compositor that does not answer a look within this long tells nothing this time.
constexpr std::chrono::milliseconds answerTimeout{500};

// The compositor's input inhibitor, asked about on a connection of the saver's own, apart from
// Qt's: a request for the inhibitor while a lock holds it is a protocol error, and a protocol
// error ends the connection it came on.
class InhibitorProbe
{
public:
    enum class Answer { Free, HeldByLock, Unknown };

    ~InhibitorProbe() { disconnect(); }

    Answer ask()
    {
        // The library would print the refusal, which is the answer here, not a fault.
        const WaylandLibraryQuiet quiet;
        if (offersNoInhibitor || (!display && !connect()))
            return Answer::Unknown;
        // Asked for and given back in one write to the compositor: it reads and handles a
        // client's requests together, with no other client's in between, so a granted inhibitor
        // is held by nobody by the time a lock asks for it. The sync's answer comes after both.
        // sway 1.7 takes the keyboard and the pointer from the saver's surfaces while the
        // inhibitor is granted and gives them back as it goes: the saver sees a leave and an
        // enter of each, within the same handling, so that no key or move falls in between.
        zwlr_input_inhibitor_v1_destroy(zwlr_input_inhibit_manager_v1_get_inhibitor(manager));
        bool answered = false;
        wl_callback *sync = wl_display_sync(display);
        wl_callback_add_listener(sync, &syncListener, &answered);
        const bool connectionLives = waitFor(answered);
        wl_callback_destroy(sync);
        if (connectionLives)
            return answered ? Answer::Free : Answer::Unknown;
        const Answer answer = refusedAsInhibited() ? Answer::HeldByLock : Answer::Unknown;
        // The connection is of no more use; the next look makes a new one.
        disconnect();
        return answer;
    }

private:
    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t)
    {
        auto *probe = static_cast<InhibitorProbe *>(data);
        if (std::strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0) {
            probe->manager = static_cast<zwlr_input_inhibit_manager_v1 *>(
                wl_registry_bind(registry, name, &zwlr_input_inhibit_manager_v1_interface, 1));
        }
    }
    static void onGlobalRemoved(void *, wl_registry *, uint32_t) { }
    static void onSynced(void *data, wl_callback *, uint32_t) { *static_cast<bool *>(data) = true; }

    static constexpr wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};
    static constexpr wl_callback_listener syncListener = {onSynced};

    bool connect()
    {
        display = wl_display_connect(nullptr);
        if (!display)
            return false;
        registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &registryListener, this);
        bool listed = false;
        wl_callback *sync = wl_display_sync(display);
        wl_callback_add_listener(sync, &syncListener, &listed);
        const bool lives = waitFor(listed);
        wl_callback_destroy(sync);
        if (lives && listed && !manager)
            offersNoInhibitor = true;
        if (!lives || !manager) {
            disconnect();
            return false;
        }
        return true;
    }

    void disconnect()
    {
        if (manager)
            zwlr_input_inhibit_manager_v1_destroy(manager);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
        manager = nullptr;
        registry = nullptr;
        display = nullptr;
    }

    // Reads the compositor's answers until `flag` is set or the time is up; false once the
    // connection has failed.
    bool waitFor(const bool &flag)
    {
        const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
        while (!flag) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            if (flag)
                break;
            if (wl_display_prepare_read(display) != 0)
                continue;
            if (wl_display_flush(display) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(display);
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{wl_display_get_fd(display), POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) {
                wl_display_cancel_read(display);
                return true;
            }
            if (wl_display_read_events(display) < 0)
                return false;
        }
        return true;
    }

    // Whether the connection ended because the inhibitor was held already.
    bool refusedAsInhibited() const
    {
        const wl_interface *interface = nullptr;
        uint32_t object = 0;
        return wl_display_get_error(display) == EPROTO
            && wl_display_get_protocol_error(display, &interface, &object)
            == ZWLR_INPUT_INHIBIT_MANAGER_V1_ERROR_ALREADY_INHIBITED
            && interface == &zwlr_input_inhibit_manager_v1_interface;
    }

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    zwlr_input_inhibit_manager_v1 *manager = nullptr;
    // The compositor has no inhibitor (KDE, GNOME, weston): there is nothing to ask again.
    bool offersNoInhibitor = false;
};

InhibitorProbe &probe()
{
    static InhibitorProbe inhibitorProbe;
    return inhibitorProbe;
}

// Looks every lookInterval, and at once when the pointer has left the program's windows and
// not come back: a lock on sway 1.7 takes the pointer from them when it takes the inhibitor.
class LockWatch : public QObject
{
public:
    LockWatch(QObject *owner, std::function<void()> onLock)
        : QObject(owner),
          onLock(std::move(onLock))
    {
        looks.setInterval(lookInterval);
        connect(&looks, &QTimer::timeout, this, &LockWatch::look);
        looks.start();
        pointerAway.setSingleShot(true);
        pointerAway.setInterval(pointerAwayLook);
        connect(&pointerAway, &QTimer::timeout, this, &LockWatch::look);
        // Every window's entries and leaves pass the application's filter.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::Leave)
            pointerAway.start();
        else if (event->type() == QEvent::Enter)
            pointerAway.stop();
        return false;
    }

private:
    void look()
    {
        if (probe().ask() != InhibitorProbe::Answer::HeldByLock)
            return;
        looks.stop();
        pointerAway.stop();
        qApp->removeEventFilter(this);
        onLock();
    }

    std::function<void()> onLock;
    QTimer looks;
    QTimer pointerAway;
};

} // namespace

} // namespace WaylandLock

namespace Wayland {

bool WaylandLockAnswers::holdsSession()
{
    return WaylandLock::probe().ask() == WaylandLock::InhibitorProbe::Answer::HeldByLock;
}

void WaylandLockAnswers::watch(QObject *owner, std::function<void()> onLock)
{
    new WaylandLock::LockWatch(owner, std::move(onLock));
}

} // namespace Wayland
