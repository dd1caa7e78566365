/*
 * Draws frames without a window by making its own context current on an offscreen surface and
 * handing the work to the drawing it owns. The first render sets the drawing up; replacement
 * shader sources are left in the drawing's seams, so they must be given before that. Each render
 * then freezes the time and reads the frame back as an image.
 */
#include "framerenderer.h"

#include <QOpenGLShaderProgram>

#include <algorithm>

FrameRenderer::FrameRenderer(int samples, QObject *parent)
    : QObject(parent),
      samples(samples),
      drawing(this)
{
    // The toolkit's default format, as the saver's windows have it.
    context.setFormat(QSurfaceFormat::defaultFormat());
    context.create();
    surface.setFormat(context.format());
    surface.create();
}

FrameRenderer::~FrameRenderer()
{
    // The drawing's GL resources can be freed only while their context is current.
    if (makeCurrent()) {
        drawing.release();
        context.doneCurrent();
    }
}

bool FrameRenderer::makeCurrent()
{
    return context.isValid() && surface.isValid() && context.makeCurrent(&surface);
}

QImage FrameRenderer::render(const QSize &size, double iTime)
{
    if (size.isEmpty() || !makeCurrent())
        return {};
    if (!drawing.isSetUp())
        drawing.setUp(&context);
    drawing.drawingSeams().frozenTime = iTime;
    return drawing.drawToImage(size, iTime, samples);
}

void FrameRenderer::useShaderSources(const QByteArray &vertex, const QByteArray &fragment,
                                     Passes passes)
{
    drawing.drawingSeams().sources = DrawingSeams::Sources{vertex, fragment, passes};
}

void FrameRenderer::onPassFinished(std::function<void(int)> handler)
{
    drawing.drawingSeams().passFinished = std::move(handler);
}

bool FrameRenderer::shadersLinked() const
{
    const QList<QOpenGLShaderProgram *> programs = findChildren<QOpenGLShaderProgram *>();
    // all_of holds for an empty list, so having no programs yet is ruled out first.
    return !programs.isEmpty()
        && std::all_of(programs.begin(), programs.end(),
                       [](const QOpenGLShaderProgram *program) { return program->isLinked(); });
}

QImage FrameRenderer::renderWith(const QByteArray &vertex, const QByteArray &fragment,
                                 const QSize &size, double iTime, Passes passes)
{
    if (vertex.isEmpty() || fragment.isEmpty())
        return {};
    // A fresh renderer has not been set up, so these sources are in place before its first frame.
    FrameRenderer renderer;
    renderer.useShaderSources(vertex, fragment, passes);
    const QImage frame = renderer.render(size, iTime);
    return renderer.shadersLinked() ? frame : QImage();
}
