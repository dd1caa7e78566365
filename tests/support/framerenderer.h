#pragma once

#include "animationdrawing.h"

#include <QImage>
#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSize>

// Draws single frames of the animation offscreen, at any size and any "iTime", through the very
// drawing (AnimationDrawing: shader programs, geometry and uniforms) that the saver's windows use,
// into a framebuffer object of the frame's size in a context of its own: no window, so the size is
// not bound by the screen's.
//
// Needs a QGuiApplication on a platform with OpenGL (xcb on an X display; under Xvfb, Mesa's
// llvmpipe). The shader sources are read from the resource bundle when the first frame is drawn,
// so link the program's bundle (lumbo_shaders) or hand it others with useShaderSources first
// (ShaderSources::shipped() gives the bundle's, to be changed).
class FrameRenderer : public QObject
{
    Q_OBJECT

public:
    // samples: multisampling of the frame; 0, the saver's own, draws without it.
    explicit FrameRenderer(int samples = 0, QObject *parent = nullptr);
    ~FrameRenderer() override;

    // One frame of size pixels at the given "iTime". Row 0 is the top of the screen, as in a
    // screenshot; the image is opaque (the shader's alpha does not reach the screen). Returns a
    // null image if the frame could not be drawn (for example a size beyond what GL can hold).
    QImage render(const QSize &size, double iTime);

    // True once a frame has been drawn and the shader program(s) built and linked.
    bool shadersLinked() const;

    // Other shaders for this renderer, handed to the drawing before its first frame: a fragment
    // shader written for both passes like the bundle's, or any other in one pass.
    using Passes = DrawingSeams::Passes;
    void useShaderSources(const QByteArray &vertex, const QByteArray &fragment,
                          Passes passes = Passes::WhereAvailable);
    // A call after each pass of every frame, with the pass's number from 1 (see DrawingSeams).
    void onPassFinished(std::function<void(int pass)> handler);
    // The passes a frame is drawn in; see AnimationDrawing.
    int passCount() const { return drawing.passCount(); }

    // One frame drawn by a renderer of its own with these shaders; a null image when a source is
    // empty (a cut of a shader's text that failed) or the shaders do not build.
    static QImage renderWith(const QByteArray &vertex, const QByteArray &fragment,
                             const QSize &size, double iTime,
                             Passes passes = Passes::WhereAvailable);

private:
    bool makeCurrent();

    int samples;
    QOpenGLContext context;
    QOffscreenSurface surface;
    AnimationDrawing drawing;
};
