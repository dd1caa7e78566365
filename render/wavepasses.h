#pragma once

#include <QSize>

#include <functional>
#include <memory>

class QOpenGLFramebufferObject;
class ShaderPrograms;
struct FrameValues;

// The two passes of a frame. Everything the waves give a pixel changes slowly across the screen,
// so the first pass works them out on a grid of every n-th pixel into two float render targets
// (height and rise, tint), and the second draws every pixel from them, read bilinearly, with the
// light and the gamma; the logo only within its box, drawn again under the scissor. Around each
// live contact's spot on a screen edge, where the distance to the contact comes to a tip that no
// interpolation follows, a square of a few pixels is drawn again in full by the whole-picture
// program under the scissor; the spots come from the CPU's copy of the path (LogoPath), worked out
// from the same time.
class WavePasses
{
public:
    // Draws the rectangle over the current viewport with the program in use.
    using RectangleDrawer = std::function<void()>;
    // Called after each pass with its number from 1.
    using PassDone = std::function<void(int pass)>;

    // The grid the first pass works the waves out on: a point on every step-th pixel of each axis,
    // from the first pixel to the last or past it, one texel each in the targets. Worked out here
    // alone: both passes are handed it (iWaveGridStep, iWaveGridSize), so that the grid the first
    // pass fills is the one the second reads.
    struct Grid
    {
        int step = 1; // pixels between grid points, on each axis
        QSize texels; // grid points on each axis
    };
    static Grid gridFor(const QSize &pixels);

    WavePasses();
    ~WavePasses();

    // Makes the targets fit a drawing of `pixels`, with the context current; false when the GL
    // cannot make them. `screen` is the framebuffer drawn into.
    bool fitTargets(const QSize &pixels, unsigned screen);
    // One frame in two passes into `screen`; the targets fit it.
    void draw(const ShaderPrograms &programs, const FrameValues &frame, unsigned screen,
              const RectangleDrawer &drawRectangle, const PassDone &passDone);
    // Frees the targets; with their context current.
    void release();

private:
    void drawWaveField(const ShaderPrograms &programs, const FrameValues &frame, unsigned screen,
                       const RectangleDrawer &drawRectangle);
    void drawSurface(const ShaderPrograms &programs, const FrameValues &frame,
                     const RectangleDrawer &drawRectangle);
    void drawLogoBox(const FrameValues &frame, const RectangleDrawer &drawRectangle);
    void redrawSpots(const ShaderPrograms &programs, const FrameValues &frame,
                     const RectangleDrawer &drawRectangle);

    std::unique_ptr<QOpenGLFramebufferObject> targets;
};
