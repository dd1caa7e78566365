#pragma once

#include "frameloop.h"
#include "framerateoverlay.h"

#include <QOpenGLFunctions>
#include <QOpenGLWindow>

#include <memory>

// The window that shows the animation. Each frame is drawn straight into its own native window
// and swapped there: no offscreen image that the toolkit would compose into the window again, a
// copy that costs as much as a simple frame on a software GL. The settings dialog shows the
// animation through a widget instead (AnimationWidget). FrameLoop keeps the clock, the repaint
// timer and the frame hold; AnimationDrawing draws each frame.
class QtDvd : public QOpenGLWindow, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtDvd(QWindow *parent = nullptr);
    ~QtDvd() override;

    // A window that nobody can see draws nothing (see FrameLoop::holdFrames).
    void holdFrames(bool held) { loop.holdFrames(held); }
    bool framesHeld() const { return loop.framesHeld(); }

    // The frame rate over the picture, as with XScreenSaver's -fps (see FrameRateOverlay).
    void showFrameRate() { frameRate = std::make_unique<FrameRateOverlay>(); }

    // The current frame, drawn afresh at this moment, in device pixels, opaque; null before the
    // window has its GL.
    QImage grabFramebuffer();

protected:
    void timerEvent(QTimerEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void initializeGL() override;
    void paintGL() override;

    // For tools and tests only (see DrawingSeams); the windows of the program never call these.
    DrawingSeams &drawingSeams() { return loop.animationDrawing().drawingSeams(); }
    // The passes a frame is drawn in: 2, or 1 where two cannot be had; 0 before the GL set-up.
    int passCount() const { return loop.animationDrawing().passCount(); }

private:
    // The window's size in device pixels: what the fragment shader counts in gl_FragCoord.
    QSize pixelSize() const;
    void makeOpaque();

    FrameLoop loop;
    bool alphaShows = false; // whether the window system shows the frame's alpha (Wayland)
    std::unique_ptr<FrameRateOverlay> frameRate; // only where asked for
};
