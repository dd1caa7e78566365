#include "platformrule.h"

#include "mode.h"

namespace {

// Qt reads "--platform" as "-platform".
QString qtOption(const QString &argument)
{
    return argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
}

bool isPlatformOption(const QString &argument)
{
    const QString option = qtOption(argument);
    return option == QLatin1String("-platform") || option == QLatin1String("-display");
}

// Qt's names of the platforms the program runs on, and of the ones without a screen, which end
// later with a line of their own.
bool isTakenPlatform(const QString &name)
{
    static const QStringList taken{"xcb",
                                   "wayland",
                                   "wayland-egl",
                                   "wayland-xcomposite-egl",
                                   "wayland-xcomposite-glx",
                                   "windows",
                                   "offscreen",
                                   "minimal",
                                   "minimalegl"};
    return taken.contains(name);
}

// As Qt reads the value: entries tried in turn, each a name (in any case) with options after a
// colon. An empty entry names no platform either.
bool namesTakenPlatforms(const QString &value)
{
    for (const QString &entry : value.split(QLatin1Char(';'))) {
        if (!isTakenPlatform(entry.section(QLatin1Char(':'), 0, 0).toLower()))
            return false;
    }
    return true;
}

QString platformRefusal(const QString &value, const QString &from)
{
    return QStringLiteral("refuses the platform \"%1\" (%2): it runs on X11 (xcb), Wayland and "
                          "Windows only")
        .arg(value, from);
}

QString pluginRefusal(const QString &from, const QString &value, const QString &why)
{
    return QStringLiteral("refuses %1 \"%2\": %3").arg(from, value, why);
}

const QString ownPluginsOnly = QStringLiteral("it loads Qt's own platform plugins only");
const QString noInputPlugins
    = QStringLiteral("it takes its input from the window system, through no plugin of Qt's");

} // namespace

std::optional<QString> refusedPlatform(const QStringList &arguments,
                                       const PlatformEnvironment &environment)
{
    const QString environmentPlatform = QString::fromLocal8Bit(environment.qpaPlatform);
    // Qt takes an empty variable for none.
    if (!environmentPlatform.isEmpty() && !namesTakenPlatforms(environmentPlatform))
        return platformRefusal(environmentPlatform, QStringLiteral("QT_QPA_PLATFORM"));
    if (!environment.qpaPlatformPluginPath.isEmpty())
        return pluginRefusal(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),
                             QString::fromLocal8Bit(environment.qpaPlatformPluginPath),
                             ownPluginsOnly);
    if (!environment.genericPlugins.isEmpty())
        return pluginRefusal(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                             QString::fromLocal8Bit(environment.genericPlugins), noInputPlugins);
    // Every option and its value wherever it stands, also where Qt would read it as the value of
    // another option: refusing too much is safe, missing one is not.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        const QString option = qtOption(arguments.at(i));
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("-platform") && !namesTakenPlatforms(value))
            return platformRefusal(value, QStringLiteral("-platform"));
        if (option == QLatin1String("-platformpluginpath"))
            return pluginRefusal(option, value, ownPluginsOnly);
        if (option == QLatin1String("-plugin"))
            return pluginRefusal(option, value, noInputPlugins);
    }
    return std::nullopt;
}

PlatformEnvironment PlatformEnvironment::ofProcess()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
            qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH"), qgetenv("QT_QPA_GENERIC_PLUGINS")};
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
        platformChosen = platformChosen || qtOption(argument) == QLatin1String("-platform");
        x11Display = x11Display || qtOption(argument) == QLatin1String("-display");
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
