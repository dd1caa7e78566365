#pragma once

#include <QStringList>

class QScreen;
class QWindow;

// The program on a Wayland desktop (sway and other wlroots compositors, KDE Plasma, GNOME). The
// start is chosen before the application object exists; the rest is answered by the Wayland family
// (platform.h), and as given here by every other.
namespace WaylandDesktop {

// What the program wants of the desktop, decided from its command line and environment before
// the application object exists (see PlatformRule).
struct StartRequest
{
    bool askForWayland = false; // ask Qt for its Wayland platform, if the Wayland display answers
    bool userChoseWayland = false; // the user named a Wayland platform already
    bool saverMode = false; // the saver's covers, the process's only windows, are to be made
};

// Before the application object exists. Asks Qt for its Wayland platform when requested,
// provided the Wayland display answers; when it does not, leaves Qt to X11. In saver mode on
// Wayland, where the compositor offers the layer shell, every window of the process becomes a
// layer surface: the saver's windows are its only ones.
void choosePlatform(const StartRequest &request);

// Once the application object exists: the remarks to say, one line each, when the Wayland
// display did not answer, when Qt did not start the Wayland platform that was asked for, or when
// saver mode on Wayland has no layer shell to cover the desktop with. Also takes the platform
// request out of the environment again, so that programs started from here (a browser from the
// dialog's links) choose for themselves.
QStringList confirmPlatform();

// Whether the program runs on Qt's Wayland platform.
bool isActive();

// Whether saver windows are surfaces of the layer shell's overlay layer.
bool coversOnOverlay();

// Makes the native window a surface of the overlay layer on the screen's output, over the whole
// output (anchored to its four edges, pushing nothing aside), taking every key while it is
// there. Call before the window is first shown; only while coversOnOverlay().
void makeOverlay(QWindow *window, QScreen *screen);

// Keeps the pointer hidden over the window, which has the blank cursor: Qt's Wayland platform
// tells the compositor a window's cursor only when it changes while the pointer is over it, so
// the compositor's arrow would stay. Does nothing off Wayland.
void keepPointerHidden(QWindow *window);

// What a family answers; as given here off Wayland.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual bool isActive() { return false; }
    virtual bool coversOnOverlay() { return false; }
    virtual void makeOverlay(QWindow *, QScreen *) { }
    virtual void keepPointerHidden(QWindow *) { }
};

} // namespace WaylandDesktop
