#pragma once

#include "waylanddesktop.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// Which of Qt's platforms the program asks for, decided before the application object exists.
// Qt 5 starts on X11 wherever DISPLAY is set, also on a Wayland desktop, where the program then
// runs under Xwayland (or not at all without it) and cannot cover the desktop above its panels.
// So on a Wayland desktop the program asks for Qt's Wayland platform itself, unless the user
// chose a platform, or the mode draws into (or belongs to) an X window that it is handed.

// The variables that decide it, as the process has them; empty when unset.
struct PlatformEnvironment
{
    QByteArray qpaPlatform; // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display; // DISPLAY
    QByteArray qpaPlatformPluginPath; // QT_QPA_PLATFORM_PLUGIN_PATH
    QByteArray genericPlugins; // QT_QPA_GENERIC_PLUGINS

    static PlatformEnvironment ofProcess();
};

enum class PlatformRequest {
    QtDefault, // ask for nothing: Qt picks (X11 on Linux), or the user's choice stands
    Wayland, // Qt's Wayland platform, if the Wayland display answers
};

// Qt loads the platform plugin that the command line (-platform NAME, also --platform) or the
// environment (QT_QPA_PLATFORM) names, "a;b" trying b where a fails and "name:options" passing
// options, from folders that they may name too, and input plugins that they name (-plugin,
// QT_QPA_GENERIC_PLUGINS). Qt's other platforms would run the program where it is not made to
// run: "vnc" opens a listener that anybody may connect to, and serves black windows that never
// end. So the program runs on X11 (xcb), Wayland (wayland, and its variants such as wayland-egl)
// and Windows alone; offscreen and minimal are let through to end with "no screen"
// (PlatformStartGuard::platformShows). Every platform named anywhere must be one of these, as
// must every entry of a list; plugins come from Qt's own folders only, and no input plugin is
// loaded. `-platform=NAME` is no option of Qt's (it stays an ordinary argument) and names no
// platform. The line that refuses what is asked, or none when all of it may be loaded.
std::optional<QString> refusedPlatform(const QStringList &arguments,
                                       const PlatformEnvironment &environment);

// The command line without Qt's options that choose the platform and the display (-platform
// NAME, -display NAME), which the application object takes out later: what the mode is read from.
QStringList withoutPlatformOptions(const QStringList &arguments);

// `arguments` is the whole command line, Qt's own options (-platform, -display) still in it;
// `startedAsHack` whether the program runs as XScreenSaver's hack (startedAsHack()).
PlatformRequest platformRequest(const QStringList &arguments, bool startedAsHack,
                                const PlatformEnvironment &environment);

// What the program asks of a Wayland desktop (WaylandDesktop::choosePlatform): the platform
// request above, whether the user named a Wayland platform, and whether this is saver mode.
WaylandDesktop::StartRequest waylandStartRequest(const QStringList &arguments, bool startedAsHack,
                                                 const PlatformEnvironment &environment);
