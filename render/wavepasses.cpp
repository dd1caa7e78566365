#include "wavepasses.h"

#include "framevalues.h"
#include "logopath.h"
#include "shaderprograms.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRect>
#include <QtMath>

#include <algorithm>

namespace {

// The grid has at least this many rows: 54 points to a ripple's wavelength, so that reading
// between them stays within two steps of colour but for a few pixels a frame where the glints are
// sharpest (every fifth pixel at 1080 rows; every fourth would cost pass 1 two thirds more).
constexpr int gridRows = 216;

// Grid steps around a contact's spot within which the waves are worked out in full.
constexpr int spotReach = 2;

QOpenGLFunctions &gl()
{
    return *QOpenGLContext::currentContext()->functions();
}

// The grid of a drawing of `pixels`, as a pass's program reads it.
void setGridUniforms(QOpenGLShaderProgram &program, const QSize &pixels)
{
    const WavePasses::Grid grid = WavePasses::gridFor(pixels);
    program.setUniformValue("iWaveGridStep", float(grid.step));
    program.setUniformValue("iWaveGridSize", QSizeF(grid.texels));
}

// A point in screen units as a pixel position from the bottom-left corner.
QPointF toPixels(const QPointF &screen, const QSize &pixels)
{
    const double half = pixels.height() / 2.0;
    return {pixels.width() / 2.0 + screen.x() * half, half + screen.y() * half};
}

} // namespace

// The last texel on or past the last pixel, so that reading the grid never reaches beyond its
// edge.
WavePasses::Grid WavePasses::gridFor(const QSize &pixels)
{
    const int step = std::max(pixels.height() / gridRows, 1);
    return {step, QSize((pixels.width() - 1) / step + 2, (pixels.height() - 1) / step + 2)};
}

WavePasses::WavePasses() = default;
WavePasses::~WavePasses() = default;

void WavePasses::release()
{
    targets.reset();
}

bool WavePasses::fitTargets(const QSize &pixels, unsigned screen)
{
    const QSize grid = gridFor(pixels).texels;
    if (targets && targets->size() == grid)
        return true;
    targets.reset();

    QOpenGLFramebufferObjectFormat targetFormat;
    targetFormat.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    targetFormat.setInternalTextureFormat(GL_RGBA32F);
    auto made = std::make_unique<QOpenGLFramebufferObject>(grid, targetFormat);
    if (made->isValid())
        made->addColorAttachment(grid, GL_RGBA32F);
    const bool complete = made->isValid() && made->textures().size() == 2 && made->bind()
        && gl().glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl().glBindFramebuffer(GL_FRAMEBUFFER, screen);
    if (!complete)
        return false;
    for (GLuint texture : made->textures()) {
        gl().glBindTexture(GL_TEXTURE_2D, texture);
        gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gl().glBindTexture(GL_TEXTURE_2D, 0);
    targets = std::move(made);
    return true;
}

void WavePasses::draw(const ShaderPrograms &programs, const FrameValues &frame, unsigned screen,
                      const RectangleDrawer &drawRectangle, const PassDone &passDone)
{
    drawWaveField(programs, frame, screen, drawRectangle);
    passDone(1);
    drawSurface(programs, frame, drawRectangle);
    redrawSpots(programs, frame, drawRectangle);
    passDone(2);
}

// The first pass: the waves on the coarse grid into the float targets.
void WavePasses::drawWaveField(const ShaderPrograms &programs, const FrameValues &frame,
                               unsigned screen, const RectangleDrawer &drawRectangle)
{
    GLint viewport[4] = {};
    gl().glGetIntegerv(GL_VIEWPORT, viewport);
    targets->bind();
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    QOpenGLContext::currentContext()->extraFunctions()->glDrawBuffers(2, attachments);
    gl().glViewport(0, 0, targets->width(), targets->height());
    programs.waveField()->bind();
    frame.setUniforms(*programs.waveField());
    setGridUniforms(*programs.waveField(), frame.pixels);
    drawRectangle();
    gl().glBindFramebuffer(GL_FRAMEBUFFER, screen);
    gl().glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// The second pass: every pixel, reading this frame's waves bilinearly; the logo's box again with
// the logo.
void WavePasses::drawSurface(const ShaderPrograms &programs, const FrameValues &frame,
                             const RectangleDrawer &drawRectangle)
{
    const QVector<GLuint> textures = targets->textures();
    for (int unit = 0; unit < 2; ++unit) {
        gl().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gl().glBindTexture(GL_TEXTURE_2D, textures.value(unit));
    }
    for (QOpenGLShaderProgram *surface : {programs.surface(), programs.surfaceWithLogo()}) {
        surface->bind();
        frame.setUniforms(*surface);
        setGridUniforms(*surface, frame.pixels);
        surface->setUniformValue("iWaveField", 0);
        surface->setUniformValue("iWaveTint", 1);
    }
    programs.surface()->bind();
    drawRectangle();
    programs.surfaceWithLogo()->bind();
    drawLogoBox(frame, drawRectangle);
    for (int unit = 1; unit >= 0; --unit) {
        gl().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gl().glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// The logo's box from the CPU's copy of the path, widened by two pixels for the groups of 2 x 2
// pixels the shader works the logo out for, and by two more for single precision.
void WavePasses::drawLogoBox(const FrameValues &frame, const RectangleDrawer &drawRectangle)
{
    const QSize &pixels = frame.pixels;
    const QRectF box = LogoPath(pixels).logoBox(frame.periodicTime);
    const QPointF bottomLeft = toPixels(box.topLeft(), pixels);
    const QPointF topRight = toPixels(box.bottomRight(), pixels);
    const int margin = 4;
    const QRect scissor
        = QRect(QPoint(qFloor(bottomLeft.x()) - margin, qFloor(bottomLeft.y()) - margin),
                QPoint(qCeil(topRight.x()) + margin, qCeil(topRight.y()) + margin))
              .intersected(QRect(QPoint(0, 0), pixels));
    if (scissor.isEmpty())
        return;
    gl().glEnable(GL_SCISSOR_TEST);
    gl().glScissor(scissor.x(), scissor.y(), scissor.width(), scissor.height());
    drawRectangle();
    gl().glDisable(GL_SCISSOR_TEST);
}

// Around each contact's spot, and its images across the four edges, the grid cannot follow the
// waves: those few pixels are drawn again, in full. One contact more than the shader draws, and a
// little past the end of a contact's life, so that no spot is missed where single precision
// decides otherwise.
void WavePasses::redrawSpots(const ShaderPrograms &programs, const FrameValues &frame,
                             const RectangleDrawer &drawRectangle)
{
    const QSize &pixels = frame.pixels;
    const LogoPath path(pixels);
    const double aspect = double(pixels.width()) / pixels.height();
    const int reach = spotReach * gridFor(pixels).step + 2;
    const QRect drawn(0, 0, pixels.width(), pixels.height());

    QOpenGLShaderProgram &whole = *programs.wholePicture();
    whole.bind();
    frame.setUniforms(whole);
    gl().glEnable(GL_SCISSOR_TEST);
    const auto contacts = path.contacts(frame.periodicTime, LogoPath::crossingsDrawn + 1,
                                        LogoPath::contactLife + 0.01);
    for (const LogoPath::Contact &contact : contacts) {
        const QPointF s = contact.spot;
        const QPointF images[] = {s,
                                  {s.x(), -2.0 - s.y()},
                                  {s.x(), 2.0 - s.y()},
                                  {-2.0 * aspect - s.x(), s.y()},
                                  {2.0 * aspect - s.x(), s.y()}};
        for (const QPointF &image : images) {
            const QPointF spot = toPixels(image, pixels);
            const QRect square = QRect(qFloor(spot.x()) - reach, qFloor(spot.y()) - reach,
                                       2 * reach + 1, 2 * reach + 1)
                                     .intersected(drawn);
            if (square.isEmpty())
                continue;
            gl().glScissor(square.x(), square.y(), square.width(), square.height());
            drawRectangle();
        }
    }
    gl().glDisable(GL_SCISSOR_TEST);
}
