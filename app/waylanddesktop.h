#pragma once

class QScreen;
class QWindow;

// The program on a Wayland desktop (sway and other wlroots compositors, KDE Plasma, GNOME). One
// implementation per platform; CMake picks the file (Windows has no Wayland).
namespace WaylandDesktop {

// Before the application object exists. Where the desktop is a Wayland one and the user chose
// no platform, asks Qt for its Wayland platform (PlatformRule), provided the Wayland display
// answers; when it does not, says so in one line and leaves Qt to X11. In saver mode, where the
// compositor offers the layer shell, every window of the process becomes a layer surface: the
// saver's windows are its only ones.
void choosePlatform(int argc, char **argv);

// Once the application object exists: says in one line when Qt did not start the Wayland
// platform that was asked for, or when saver mode on Wayland has no layer shell to cover the
// desktop with; and takes the platform request out of the environment again, so that programs
// started from here (a browser from the dialog's links) choose for themselves.
void confirmPlatform();

// Whether the program runs on Qt's Wayland platform.
bool isActive();

// Whether saver windows are surfaces of the layer shell's overlay layer.
bool coversOnOverlay();

// Makes the native window a surface of the overlay layer on the screen's output, over the whole
// output (anchored to its four edges, pushing nothing aside), taking every key while it is
// there. Call before the window is first shown; only while coversOnOverlay().
void makeOverlay(QWindow *window, QScreen *screen);

} // namespace WaylandDesktop
