#include "platformstart.h"

#include "say.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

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

PlatformStartGuard::PlatformStartGuard(const char *programPath)
{
    nameProgramAfter(programPath);
    QMutexLocker lock(&guardMutex);
    activeGuard = this;
    watching = true;
    previousHandler = qInstallMessageHandler(&PlatformStartGuard::handleMessage);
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
        qInstallMessageHandler(previousHandler);
        messages.swap(held);
    }
    // Warnings of a start that went well (a missing font, a plugin's remark) still show.
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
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
