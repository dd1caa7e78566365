#include "platformstart.h"

#include "say.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>

#include <cstdlib>

namespace {

// Only one guard watches at a time; Qt's message handler is a plain function.
PlatformStartGuard *activeGuard = nullptr;
QMutex guardMutex;

// Platforms that start without a fault but put nothing on any screen.
bool hasNoScreen(const QString &platformName)
{
    return platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal")
        || platformName == QLatin1String("minimalegl");
}

} // namespace

PlatformStartGuard::PlatformStartGuard(int argc, char **argv)
{
    nameProgramAfter(argc > 0 ? argv[0] : nullptr);
    QStringList outsideTexts;
    for (int i = 0; i < argc; ++i)
        outsideTexts.append(QString::fromLocal8Bit(argv[i]));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        outsideTexts.append(environment.value(name));
    cutInLines(outsideTexts);
    // Where no session bus is named, Qt's bus library starts one for the program (dbus-launch,
    // an X client with a window of its own) when the accessibility bridge or the input method
    // look for it, and that bus outlives the program. A bus the program does not use is not
    // worth a process left behind: the address that libdbus takes for "none" keeps it from
    // starting one. Programs that the dialog opens (a link's browser) inherit it.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QMutexLocker lock(&guardMutex);
    activeGuard = this;
    watching = true;
    qInstallMessageHandler(&PlatformStartGuard::handleMessage);
}

PlatformStartGuard::~PlatformStartGuard()
{
    finish();
}

void PlatformStartGuard::finish()
{
    std::vector<HeldMessage> messages;
    {
        QMutexLocker lock(&guardMutex);
        if (!watching)
            return;
        watching = false;
        activeGuard = nullptr;
        qInstallMessageHandler(&PlatformStartGuard::passOnMessage);
        messages.swap(held);
    }
    // Warnings of a start that went well (a missing font, a plugin's remark) still show.
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        passOnMessage(message.type, context, message.text);
    }
}

void PlatformStartGuard::passOnMessage(QtMsgType type, const QMessageLogContext &context,
                                       const QString &text)
{
    // In Qt's own format ("category: text", or QT_MESSAGE_PATTERN's).
    passOn(qFormatLogMessage(type, context, text));
}

void PlatformStartGuard::handleMessage(QtMsgType type, const QMessageLogContext &context,
                                       const QString &text)
{
    QMutexLocker lock(&guardMutex);
    if (!activeGuard)
        return;
    if (type == QtFatalMsg)
        activeGuard->failStart(text);
    activeGuard->held.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

void PlatformStartGuard::failStart(const QString &fatalText) const
{
    // The platform layer's own warning names the cause ("could not connect to display :999",
    // "Could not find the Qt platform plugin "nope""); the fatal text that follows only says
    // that no plugin could be started.
    QString cause = fatalText.section(QLatin1Char('\n'), 0, 0);
    for (const HeldMessage &message : held) {
        if (message.category.startsWith("qt.qpa")) {
            cause = message.text;
            break;
        }
    }
    sayNoDisplay(cause);
    // Qt would abort as soon as this handler returns. The application object is half built, so
    // no clean-up of its own may run either: leave at once.
    std::_Exit(1);
}

bool PlatformStartGuard::platformShows()
{
    const QString platform = QGuiApplication::platformName();
    if (!hasNoScreen(platform))
        return true;
    // As when no display opens, the one line is all there is to say.
    {
        QMutexLocker lock(&guardMutex);
        held.clear();
    }
    finish();
    sayNoDisplay(QStringLiteral("the platform \"%1\" has no screen to show on").arg(platform));
    return false;
}

void PlatformStartGuard::sayNoDisplay(const QString &cause)
{
    say(QStringLiteral("cannot open a display (%1)").arg(cause));
}
