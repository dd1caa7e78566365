#include "framerenderer.h"

#include <QFile>
#include <QOpenGLShaderProgram>

#include <algorithm>

FrameRenderer::FrameRenderer(int samples, QWidget *parent)
    : QtDvd(parent)
{
    // The format must be settled before the widget is first shown.
    if (samples > 0) {
        QSurfaceFormat surfaceFormat = format();
        surfaceFormat.setSamples(samples);
        setFormat(surfaceFormat);
    }

    // The widget gets its GL context and framebuffer as usual but never appears; its size is
    // then not bound by the screen's.
    setAttribute(Qt::WA_DontShowOnScreen);
}

QImage FrameRenderer::render(const QSize &size, double iTime)
{
    if (size.isEmpty())
        return {};
    drawingSeams().frozenTime = iTime;
    resize(size);
    if (!isVisible())
        show();

    // Draws the frame afresh through paintGL and reads it back.
    const QImage frame = grabFramebuffer();
    if (frame.isNull() || frame.size() != size * devicePixelRatioF())
        return {};
    return frame.convertToFormat(QImage::Format_RGB32);
}

void FrameRenderer::useShaderSources(const QByteArray &vertex, const QByteArray &fragment,
                                     Passes passes)
{
    drawingSeams().sources = DrawingSeams::Sources{vertex, fragment, passes};
}

void FrameRenderer::onPassFinished(std::function<void(int)> handler)
{
    drawingSeams().passFinished = std::move(handler);
}

bool FrameRenderer::shadersLinked() const
{
    const QList<QOpenGLShaderProgram *> programs = findChildren<QOpenGLShaderProgram *>();
    // all_of is true for an empty list, so without this test a renderer that has no programs yet
    // would count as linked.
    return !programs.isEmpty()
        && std::all_of(programs.begin(), programs.end(),
                       [](const QOpenGLShaderProgram *program) { return program->isLinked(); });
}

QByteArray FrameRenderer::shippedSource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
