#include "x11family.h"

#include <QX11Info>

#include <X11/Xlib.h>

#include <cstdlib>

namespace X11 {

namespace {

void (*sayLine)(const QString &) = nullptr;
QtMessageHandler toolkitHandler = nullptr;
QString displayName;

[[noreturn]] void sayAndEnd()
{
    sayLine(QStringLiteral("the X display \"%1\" went away").arg(displayName));
    std::_Exit(1);
}

// Xlib calls this when the connection breaks under one of its calls (those of the GL), and ends
// the process itself with its own three lines should it return. Nothing may be cleaned up: every
// further request would fail the same way.
int onConnectionLost(Display *)
{
    sayAndEnd();
}

// The toolkit finds the broken connection itself when nothing of Xlib's runs (no GL), says so in a
// warning of its own and ends the process: the warning is the only word of it that reaches us.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")))
        sayAndEnd();
    toolkitHandler(type, context, text);
}

} // namespace

void DisplayLossAnswers::endWithLine(void (*say)(const QString &text))
{
    sayLine = say;
    displayName = QString::fromLocal8Bit(DisplayString(QX11Info::display()));
    XSetIOErrorHandler(&onConnectionLost);
    toolkitHandler = qInstallMessageHandler(&onMessage);
}

} // namespace X11
