#include "glsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString failureLogPathFor(const QString &programDir, const QString &stateHome, const QString &home)
{
    const QString name = QStringLiteral("Lumbo2.log");
    if (!programDir.startsWith(QLatin1String("/usr/")))
        return programDir + QLatin1Char('/') + name;
    // A relative XDG_STATE_HOME is to be ignored, as the XDG base directories say.
    const QString stateFolder
        = QDir::isAbsolutePath(stateHome) ? stateHome : home + QStringLiteral("/.local/state");
    return QDir::cleanPath(stateFolder + QStringLiteral("/lumbo3/") + name);
}

QString failureLogPath()
{
    return failureLogPathFor(QCoreApplication::applicationDirPath(),
                             qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}

bool writeFailureLog(const QString &path, const QByteArray &text)
{
    QFile log(path);
    // An older log is replaced.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && log.open(QIODevice::WriteOnly)
        && log.write(text) == text.size();
}

bool openGlUsable()
{
    static const bool usable = [] {
        const QString failure = probeFailure();
        if (!failure.isEmpty())
            writeFailureLog(failureLogPath(), (failure + QLatin1Char('\n')).toUtf8());
        return failure.isEmpty();
    }();
    return usable;
}
