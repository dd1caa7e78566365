#include "animationdrawing.h"

#include "framevalues.h"
#include "logopath.h"
#include "qvgeometryrectangle.h"
#include "shaderprograms.h"
#include "shadersources.h"
#include "wavepasses.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

namespace {

// The frame as the screen shows it: the colour alone, every pixel opaque.
QImage opaque(QImage image)
{
    // The bytes as read, alpha and all; a conversion could scale the colour by the alpha.
    if (image.format() != QImage::Format_ARGB32_Premultiplied
        && image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        return {};
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

} // namespace

AnimationDrawing::AnimationDrawing(QObject *owner)
    : geometry(std::make_unique<QvGeometryRectangle>(owner)),
      programs(std::make_unique<ShaderPrograms>(owner)),
      wavePasses(std::make_unique<WavePasses>())
{
    // No multisampling, no polygon smoothing: the one rectangle covers every sample of every
    // pixel and the shader softens the logo's edge itself, so several samples a pixel would all
    // hold the same colour, and smoothing would scale the alpha along the diagonal where the
    // rectangle's two triangles meet.
}

// The owning pointers delete the programs and then the geometry; deleting a child takes it out of
// the object tree first, so the owner's own clean-up never deletes it again.
AnimationDrawing::~AnimationDrawing() = default;

void AnimationDrawing::setUp(QOpenGLContext *gl)
{
    context = gl;
    initializeOpenGLFunctions();
    geometry->build();
    setupProjection();
    const DrawingSeams::Sources sources = seams.sources ? *seams.sources : ShaderSources::shipped();
    programs->build(sources, context, LogoPath::shaderDefines());
    setUpDone = true;
}

void AnimationDrawing::release()
{
    if (!setUpDone)
        return;
    wavePasses->release();
    programs->release();
    geometry.reset();
    setUpDone = false;
}

// The unit square around the origin fills the viewport, whatever its size; the model-view matrix
// is left as the current matrix, which drawing relies on, and the caller's own model-view matrix
// is kept.
void AnimationDrawing::setupProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 0.5, -0.5, 0.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void AnimationDrawing::draw(const QSize &pixels, double iTime, GLuint target)
{
    const FrameValues frame = FrameValues::at(pixels, seams.frozenTime.value_or(iTime));
    glViewport(0, 0, pixels.width(), pixels.height());

    // Targets of another size (a resize, another pixel ratio) are never drawn from: they are
    // made anew first. Where they cannot be had, the frame is drawn in one pass from now on.
    if (programs->twoPasses() && !wavePasses->fitTargets(pixels, target)) {
        wavePasses->release();
        programs->fallBackToOnePass("its float render targets cannot be made");
    }
    if (programs->twoPasses()) {
        wavePasses->draw(
            *programs, frame, target, [this] { drawRectangle(); },
            [this](int pass) { finishPass(pass); });
        return;
    }
    drawWholePicture(frame);
    finishPass(1);
}

QImage AnimationDrawing::drawToImage(const QSize &pixels, double iTime, int samples)
{
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    QOpenGLFramebufferObjectFormat format;
    format.setInternalTextureFormat(GL_RGBA8);
    format.setSamples(samples);
    QOpenGLFramebufferObject target(pixels, format);
    QImage image;
    if (target.isValid() && target.bind()) {
        draw(pixels, iTime, target.handle());
        image = opaque(target.toImage(true));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
    return image.size() == pixels ? image : QImage();
}

// Without a program the fixed-function pipeline draws the rectangle plain white.
void AnimationDrawing::drawWholePicture(const FrameValues &frame)
{
    QOpenGLShaderProgram &whole = *programs->wholePicture();
    if (whole.isLinked()) {
        whole.bind();
        frame.setUniforms(whole);
    }
    drawRectangle();
}

// The rectangle's corners at +-0.5 land on the viewport's corners.
void AnimationDrawing::drawRectangle()
{
    geometry->draw();
}

void AnimationDrawing::finishPass(int pass)
{
    if (!seams.passFinished)
        return;
    glFinish();
    seams.passFinished(pass);
}

int AnimationDrawing::passCount() const
{
    if (!programs->wholePicture())
        return 0;
    return programs->twoPasses() ? 2 : 1;
}
