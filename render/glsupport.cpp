#include "glsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace {

// Empty when a context like the render widget's can be created and made current; else what
// failed. QOpenGLWidget itself would fail silently later and paint nothing at all.
QString probeFailure()
{
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create())
        return QStringLiteral("no OpenGL context: the display offers none");
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return QStringLiteral("no OpenGL context: it cannot be made current");
    context.doneCurrent();
    return {};
}

} // namespace

void writeFailureLog(const QByteArray &text)
{
    QFile log(failureLogPath());
    // An older log is replaced, and a log that cannot be written is no reason to stop.
    if (log.open(QIODevice::WriteOnly))
        log.write(text);
}

QString failureLogPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Lumbo2.log");
}

bool openGlUsable()
{
    static const bool usable = [] {
        const QString failure = probeFailure();
        if (!failure.isEmpty())
            writeFailureLog((failure + QLatin1Char('\n')).toUtf8());
        return failure.isEmpty();
    }();
    return usable;
}
