#include "glsupport.h"

#include "failurelog.h"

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
