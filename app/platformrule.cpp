#include "platformrule.h"

#include "mode.h"

namespace {
bool isPlatformOption(const QString &argument)
{
    return argument == QLatin1String("-platform") || argument == QLatin1String("-display");
}
} // namespace

PlatformEnvironment PlatformEnvironment::ofProcess()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

QStringList withoutPlatformOptions(const QStringList &arguments)
{
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        if (i > 0 && isPlatformOption(arguments.at(i)))
            ++i; // and its value
        else
            kept.append(arguments.at(i));
    }
    return kept;
}

PlatformRequest platformRequest(const QStringList &arguments, bool startedAsHack,
                                const PlatformEnvironment &environment)
{
    bool platformChosen = !environment.qpaPlatform.isEmpty();
    bool x11Display = !environment.x11Display.isEmpty();
    for (const QString &argument : arguments.mid(1)) {
        platformChosen = platformChosen || argument == QLatin1String("-platform");
        x11Display = x11Display || argument == QLatin1String("-display");
    }
    // The user's choice always stands.
    if (platformChosen || environment.waylandDisplay.isEmpty())
        return PlatformRequest::QtDefault;
    // XScreenSaver's hacks draw into its X windows, and a handle names an X window (a preview
    // host, a dialog's owner, under Xwayland): only X11 can reach them. Where no X display is
    // there, Wayland it is, and the mode refuses the handle itself.
    const bool handedXWindow
        = startedAsHack || handleFromArguments(withoutPlatformOptions(arguments)).has_value();
    if (handedXWindow && x11Display)
        return PlatformRequest::QtDefault;
    return PlatformRequest::Wayland;
}

WaylandDesktop::StartRequest waylandStartRequest(const QStringList &arguments, bool startedAsHack,
                                                 const PlatformEnvironment &environment)
{
    WaylandDesktop::StartRequest request;
    request.askForWayland
        = platformRequest(arguments, startedAsHack, environment) == PlatformRequest::Wayland;
    request.userChoseWayland = environment.qpaPlatform.startsWith("wayland")
        || arguments.contains(QStringLiteral("wayland"));
    request.saverMode
        = !startedAsHack && modeFromArguments(withoutPlatformOptions(arguments)) == Mode::Saver;
    return request;
}
