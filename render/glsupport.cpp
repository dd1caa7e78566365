#include "glsupport.h"

#include "failurelog.h"
#include "resourcelimits.h"
#include "say.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSet>
#include <QSurfaceFormat>
#include <QThread>
#include <QWindow>

#include <algorithm>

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

// Mesa's software GL (llvmpipe) maps 360 MB beyond the program's own when it makes its first
// context on one thread, and 150 MB more for each further drawing thread (its stack and its
// memory arena), of which it starts one per processor: 2.7 GB in all with fifteen. Under an
// address-space limit that leaves less it crashes while it makes the context, or fails to load
// at all. So under such a limit it is told to start only the threads that fit (LP_NUM_THREADS,
// which other drivers ignore; 0 draws on the calling thread), and where not even its own share
// fits the program does not try.
constexpr qint64 softwareGlShare = qint64(448) << 20;
constexpr qint64 softwareGlThreadShare = qint64(160) << 20;
// A driver opens a few files as it loads: its libraries, the display's device, its shader cache.
constexpr int glDriverDescriptors = 8;

// Empty when the GL driver may be loaded within the address-space limit, if there is one; else
// what keeps it from loading.
QString fitDriverToAddressSpace()
{
    const std::optional<qint64> left = ResourceLimits::addressSpaceLeft();
    if (!left)
        return {};
    if (*left < softwareGlShare)
        return QStringLiteral("no OpenGL context: %1 leaves too little for the GL driver")
            .arg(ResourceLimits::addressSpaceLimit());
    // The user's own choice stands.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) {
        const qint64 threads = std::min<qint64>(QThread::idealThreadCount(),
                                                (*left - softwareGlShare) / softwareGlThreadShare);
        qputenv("LP_NUM_THREADS", QByteArray::number(threads));
    }
    return {};
}

// The limit that a driver that failed to load may have met, as a remark for the line; empty when
// none is near.
QString limitMet()
{
    QString limit = ResourceLimits::descriptorsShortOf(glDriverDescriptors);
    if (limit.isEmpty())
        limit = ResourceLimits::addressSpaceLimit();
    return limit.isEmpty() ? QString() : QStringLiteral(", perhaps because of %1").arg(limit);
}

// Empty when a context like the render window's can be created and made current, offscreen and
// in a window; else what failed. A window whose GL cannot present would stay black and still
// without a word. Where the toolkit's default format cannot present but another can, that one
// becomes the default for every window and context of the process.
QString probeFailure()
{
    const QString tooLittle = fitDriverToAddressSpace();
    if (!tooLittle.isEmpty())
        return tooLittle;
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create())
        return QStringLiteral("no OpenGL context: the display offers none") + limitMet();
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
