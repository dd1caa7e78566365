#include "displayloss.h"
#include "hackplace.h"
#include "hostembedding.h"
#include "hosthandle.h"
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
#include <QScreen>
#include <QWindow>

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
// screen lock is never covered: the saver does not show while one holds the session, and ends
// once one takes it.
int runSaver()
{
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
int runInHost(const HostHandle &host)
{
    if (WaylandDesktop::isActive()) {
        say(QStringLiteral("preview mode draws into the host's X window, and there is no X display "
                           "here (Wayland only): \"%1\" is refused")
                .arg(host.text()));
        return 2;
    }
    if (!waitForHost(host)) {
        say(QStringLiteral("no host window has the handle \"%1\"").arg(host.text()));
        return 1;
    }
    const std::unique_ptr<QWindow> preview = buildWindow(WindowRoles::inHost(host));
    if (!preview)
        return sayRefusal(host);
    preview->show();
    return QApplication::exec();
}

// The host passes its window's handle after the mode argument.
int runPreview(const QStringList &arguments)
{
    const std::optional<QString> givenHandle = handleFromArguments(arguments);
    if (!givenHandle) {
        say(QStringLiteral("preview mode needs the host window's handle after %1")
                .arg(arguments.at(1)));
        return 2;
    }
    return runInHost(HostHandle(*givenHandle));
}

// The animation in a window of the program's own: resizable, or frameless over the whole desktop
// (every screen) in place of the root window that hacks of old drew on. It ends when it is
// closed or the process is ended (XScreenSaver sends SIGTERM); input does not end it.
int runOwnWindow(bool wholeScreen)
{
    const std::unique_ptr<QWindow> window = buildWindow(WindowRoles::ownWindow());
    window->setTitle(QStringLiteral("Lumbo3"));
    if (wholeScreen) {
        window->setFlags(Qt::FramelessWindowHint);
        window->setGeometry(QGuiApplication::primaryScreen()->virtualGeometry());
    } else {
        window->resize(800, 450);
    }
    window->show();
    return QApplication::exec();
}

// Run as the XScreenSaver hack: XScreenSaver's conventions for where to draw (see HackPlace).
int runHack(const QStringList &arguments)
{
    const HackPlace place = hackPlace(arguments, qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    for (const QString &argument : place.notUnderstood)
        say(QStringLiteral("ignores \"%1\", which it does not understand").arg(argument));
    switch (place.kind) {
    case HackPlace::Kind::HostWindow:
        return runInHost(HostHandle(QString::number(place.window)));
    case HackPlace::Kind::OwnWindow:
        return runOwnWindow(false);
    case HackPlace::Kind::WholeScreen:
        return runOwnWindow(true);
    case HackPlace::Kind::Nowhere:
        break;
    }
    say(place.problem);
    return 2;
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
    // own. On a Wayland desktop the platform is chosen first.
    const QStringList commandLine = argumentList(argc, argv);
    const bool asHack = startedAsHack(argc > 0 ? argv[0] : nullptr);
    WaylandDesktop::choosePlatform(
        waylandStartRequest(commandLine, asHack, PlatformEnvironment::ofProcess()));
    PlatformStartGuard startGuard(argv[0]);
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
