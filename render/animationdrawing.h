#pragma once

#include "drawingseams.h"

#include <QImage>
#include <QOpenGLFunctions>
#include <QSize>

#include <memory>

class QObject;
class QOpenGLContext;
class QvGeometry;
class ShaderPrograms;
class WavePasses;
struct FrameValues;

// How a frame of the animation is drawn, whatever it is drawn into: one rectangle over the whole
// target, handed the drawing size and an animation time; the fragment shader makes every pixel.
// ShaderPrograms builds the programs, WavePasses draws a frame in two passes where the GL allows,
// and otherwise the whole picture is drawn in one. The saver's windows (QtDvd) draw into their own
// native window, the tools into a framebuffer object of any size: both through this one class.
// Every call but the constructor needs the context it was set up in to be current.
class AnimationDrawing : protected QOpenGLFunctions
{
public:
    // The programs and the geometry are children of `owner` in the object tree.
    explicit AnimationDrawing(QObject *owner);
    ~AnimationDrawing();

    // Builds the geometry and the programs in `context`, which is current.
    void setUp(QOpenGLContext *context);
    bool isSetUp() const { return setUpDone; }

    // One frame of `pixels` at `iTime` into the framebuffer `target` (0: the window's own).
    void draw(const QSize &pixels, double iTime, GLuint target);
    // One frame drawn afresh into a framebuffer object of its own and read back: row 0 at the top,
    // opaque (the shader's alpha carries the wave height, never coverage: the screen shows the
    // colour alone). `samples` > 0 draws with multisampling. A null image when the GL cannot make
    // a framebuffer of that size. The framebuffer bound before is bound again.
    QImage drawToImage(const QSize &pixels, double iTime, int samples = 0);

    // Frees the GL objects; before the context goes.
    void release();

    DrawingSeams &drawingSeams() { return seams; }
    const DrawingSeams &drawingSeams() const { return seams; }
    // The passes a frame is drawn in: 2, or 1 where two cannot be had; 0 before the set-up.
    int passCount() const;

private:
    void setupProjection();
    void drawWholePicture(const FrameValues &frame);
    void drawRectangle();
    void finishPass(int pass);

    QOpenGLContext *context = nullptr;
    std::unique_ptr<QvGeometry> geometry;
    std::unique_ptr<ShaderPrograms> programs;
    std::unique_ptr<WavePasses> wavePasses;
    DrawingSeams seams;
    bool setUpDone = false;
};
