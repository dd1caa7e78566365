#include "glsupport.h"

#include "failurelog.h"
#include "say.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSet>
#include <QSurfaceFormat>
#include <QWindow>

namespace {

// The formats tried, in order, for the windows that show the animation: the toolkit's default,
// then plain colour without alpha, then the 16-bit colour of a display of that depth.
QList<QSurfaceFormat> candidateFormats()
{
    QList<QSurfaceFormat> formats{QSurfaceFormat::defaultFormat()};
    for (const int bits : {8, 5}) {
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setRedBufferSize(bits);
        format.setGreenBufferSize(bits == 5 ? 6 : bits);
        format.setBlueBufferSize(bits);
        format.setAlphaBufferSize(0);
        formats.append(format);
    }
    return formats;
}

// Empty when a context like the render window's can be created and made current, offscreen and
// in a window; else what failed. A window whose GL cannot present would stay black and still
// without a word. Where the toolkit's default format cannot present but another can, that one
// becomes the default for every window and context of the process.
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
    if (const std::optional<QSurfaceFormat> format = presentableFormat(&presentsInWindow)) {
        QSurfaceFormat::setDefaultFormat(*format);
        return {};
    }
    return QStringLiteral("no OpenGL context: it cannot draw in a window on this display");
}

} // namespace

bool presentsInWindow(const QSurfaceFormat &format)
{
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create())
        return false;
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFormat(context.format());
    window.resize(16, 16);
    window.create();
    const bool current = window.handle() && context.makeCurrent(&window);
    if (current)
        context.doneCurrent();
    return current;
}

std::optional<QSurfaceFormat>
presentableFormat(const std::function<bool(const QSurfaceFormat &)> &presents)
{
    for (const QSurfaceFormat &format : candidateFormats()) {
        if (presents(format))
            return format;
    }
    return std::nullopt;
}

void reportDrawingFailure(const QString &failure, const QByteArray &log)
{
    static QSet<QString> said;
    // The line first: writing the log may take a while, or fail.
    if (!said.contains(failure)) {
        said.insert(failure);
        say(failure);
    }
    writeFailureLog(log.isEmpty() ? (failure + QLatin1Char('\n')).toUtf8() : log);
}

bool openGlUsable()
{
    static const bool usable = [] {
        const QString failure = probeFailure();
        if (!failure.isEmpty())
            reportDrawingFailure(failure);
        return failure.isEmpty();
    }();
    return usable;
}
