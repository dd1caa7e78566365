#include "desktoproot.h"
#include "displayloss.h"
#include "hackplace.h"
#include "hostembedding.h"
#include "hosthandle.h"
#include "hostwindow.h"
#include "inputgrab.h"
#include "mode.h"
#include "platformrule.h"
#include "platformstart.h"
#include "qtsettings.h"
#include "saverwindows.h"
#include "say.h"
#include "showownedby.h"
#include "waylanddesktop.h"
#include "waylandlock.h"
#include "windowroles.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// One full-screen window per screen, following the screens as they come, go and change. A
// screen lock is never covered: a saver started while a lock or another program holds the
// keyboard (an open menu, a desktop's overview) or the session would stand in its way or draw
// unseen under it, so it does not show; and it ends once a lock takes over.
int runSaver()
{
    if (InputGrab::keyboardHeldElsewhere()) {
        say(QStringLiteral("another program holds the keyboard (a screen lock, an open menu or a "
                           "desktop's overview): the saver does not show"));
        return 3;
    }
    if (WaylandLock::holdsSession()) {
        say(QStringLiteral("a screen lock holds the session (it has the compositor's input "
                           "inhibitor): the saver does not show"));
        return 3;
    }
    SaverWindows windows;
    WaylandLock::watch(&windows, [] { QCoreApplication::quit(); });
    windows.showAll();
    const int exitCode = QApplication::exec();
    windows.hideAll();
    return exitCode;
}

// A host that went away meanwhile refused nothing: it ended the preview, as it does later by
// going.
int sayRefusal(const HostHandle &host)
{
    if (!hostExists(host)) {
        say(QStringLiteral("the host window \"%1\" went before the preview could show")
                .arg(host.text()));
        return 0;
    }
    say(QStringLiteral("the host window \"%1\" refused the preview").arg(host.text()));
    return 1;
}

// A Wayland client cannot draw into another program's window, nor look one up by a number.
// Without a host window within a few seconds there is nothing to draw into: say so and end at
// once rather than sleep for good.
int runInHost(const HostHandle &host, bool frameRate = false)
{
    if (WaylandDesktop::isActive()) {
        say(QStringLiteral("preview mode draws into the host's X window, and there is no X display "
                           "here (Wayland only): \"%1\" is refused")
                .arg(host.text()));
        return 2;
    }
    if (!waitForHost(host)) {
        say(QStringLiteral("no host window has the handle \"%1\"").arg(host.text()));
        return 2;
    }
    WindowRoles roles = WindowRoles::inHost(host);
    roles.frameRate = frameRate;
    const std::unique_ptr<QWindow> preview = buildWindow(roles);
    if (!preview)
        return sayRefusal(host);
    preview->show();
    return QApplication::exec();
}

// The host passes its window's handle after the mode argument. A missing or malformed one is a
// bad command line: it ends at once, without the wait for a host that is late.
int runPreview(const QStringList &arguments)
{
    const std::optional<QString> givenHandle = handleFromArguments(arguments);
    if (!givenHandle) {
        say(QStringLiteral("preview mode needs the host window's handle after %1")
                .arg(arguments.at(1)));
        return 2;
    }
    const HostHandle host(*givenHandle);
    if (!host.problem().isEmpty()) {
        say(QStringLiteral("the host window's handle \"%1\" %2").arg(host.text(), host.problem()));
        return 2;
    }
    if (HostWindow::isRootWindow(host.window())) {
        say(QStringLiteral("the handle \"%1\" names the whole screen (the root window), which "
                           "is no preview's host")
                .arg(host.text()));
        return 2;
    }
    return runInHost(host);
}

// The animation in a resizable window of the program's own. It ends when it is closed or the
// process is ended (XScreenSaver sends SIGTERM); input does not end it. The toolkit places it
// where -geometry says, when given.
int runOwnWindow(bool frameRate)
{
    WindowRoles roles = WindowRoles::ownWindow();
    roles.frameRate = frameRate;
    const std::unique_ptr<QWindow> window = buildWindow(roles);
    window->setTitle(QStringLiteral("Lumbo3"));
    window->resize(800, 450);
    window->show();
    return QApplication::exec();
}

// -root: on the root window, or on the virtual root a window manager lays over it, as the hacks
// of old drew. The window lives in it as it would in XScreenSaver's window: a child covering it
// and following its size. This is the hack's own way onto the root; preview mode's hosts are
// other programs' windows.
int runOnDesktopRoot(bool frameRate)
{
    const std::int64_t root = DesktopRoot::window();
    if (root == 0) {
        say(QStringLiteral("-root draws on an X root window, and there is none here"));
        return 1;
    }
    WindowRoles roles = WindowRoles::inHost(HostHandle(QString::number(root)));
    roles.frameRate = frameRate;
    const std::unique_ptr<QWindow> window = buildWindow(roles);
    if (!window) {
        say(QStringLiteral("the root window %1 refused the animation's window").arg(root));
        return 1;
    }
    window->show();
    return QApplication::exec();
}

void printHackUsage()
{
    for (const QString &line : hackUsage())
        std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Run as the XScreenSaver hack, with XScreenSaver's conventions for its command line (see
// HackCommandLine): the usage for -help, exit 0; a command line it cannot follow is said with
// the usage on standard error, exit 1.
int runHack(const QStringList &arguments)
{
    const HackCommandLine line
        = hackCommandLine(arguments, qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    if (line.help) {
        printHackUsage();
        return 0;
    }
    if (!line.refusal.isEmpty()) {
        say(line.refusal);
        for (const QString &usageLine : hackUsage())
            say(usageLine);
        return 1;
    }
    if (!line.passedOver.isEmpty())
        say(QStringLiteral("%1: no meaning here, passed over").arg(line.passedOver.join(", ")));
    switch (line.place.kind) {
    case HackPlace::Kind::HostWindow:
        return runInHost(HostHandle(QString::number(line.place.window)), line.frameRate);
    case HackPlace::Kind::OwnWindow:
        return runOwnWindow(line.frameRate);
    case HackPlace::Kind::DesktopRoot:
        return runOnDesktopRoot(line.frameRate);
    }
    return 1;
}

// Started from the host's settings page ("/c:HANDLE"), the dialog belongs to that window: it
// stays above it, centred on it. A handle of no window leaves the dialog on its own.
int runConfiguration(const HostHandle &owner)
{
    auto *settings = new QtSettings(nullptr);
    showOwnedBy(settings, owner);
    const int exitCode = QApplication::exec();
    delete settings;
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display Qt would abort in the middle of this constructor; the guard turns that
    // into one line on standard error and exit code 1, and so it ends a platform that has no
    // screen at all. Nothing is configured on the application: its name stays the executable's
    // own. A platform that the program does not run on is refused before any plugin is loaded;
    // on a Wayland desktop the platform is chosen first.
    const QStringList commandLine = argumentList(argc, argv);
    const bool asHack = startedAsHack(argc > 0 ? argv[0] : nullptr);
    // The hack's usage needs no display.
    if (asHack && asksForHackUsage(commandLine)) {
        printHackUsage();
        return 0;
    }
    PlatformStartGuard startGuard(argc, argv);
    if (const auto refusal = refusedPlatform(commandLine, PlatformEnvironment::ofProcess())) {
        say(*refusal);
        return 1;
    }
    WaylandDesktop::choosePlatform(
        waylandStartRequest(commandLine, asHack, PlatformEnvironment::ofProcess()));
    QApplication app(argc, argv);
    if (!startGuard.platformShows())
        return 1;
    startGuard.finish();
    // A display that goes away later ends the program the same way as one that never opened.
    DisplayLoss::endWithLine(&say);
    for (const QString &remark : WaylandDesktop::confirmPlatform())
        say(remark);
    const QStringList arguments = QCoreApplication::arguments();
    if (asHack)
        return runHack(arguments);

    switch (modeFromArguments(arguments)) {
    case Mode::Saver:
        return runSaver();
    case Mode::Preview:
        return runPreview(arguments);
    case Mode::Configuration:
        break;
    }
    return runConfiguration(HostHandle(handleFromArguments(arguments).value_or(QString())));
}
