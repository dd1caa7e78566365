#pragma once

#include "animationdrawing.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>

// The window that shows the animation. Each frame is drawn straight into its own native window
// and swapped there: no offscreen image that the toolkit would compose into the window again, a
// copy that costs as much as a simple frame on a software GL. Where a widget must hold it (the
// settings dialog), it sits in a window container (AnimationArea). It keeps the clock, the
// repaint timer and the frame hold; AnimationDrawing draws each frame.
class QtDvd : public QOpenGLWindow, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtDvd(QWindow *parent = nullptr);
    ~QtDvd() override;

    // A window that nobody can see draws nothing: while its frames are held, the repaint timer
    // is stopped and costs nothing. The clock runs on, so the first frame after the hold shows
    // the animation where it would have been had it been drawn all along.
    void holdFrames(bool held);
    bool framesHeld() const { return held; }

    // The current frame, drawn afresh at this moment, in device pixels, opaque; null before the
    // window has its GL.
    QImage grabFramebuffer();

protected:
    void timerEvent(QTimerEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void initializeGL() override;
    void paintGL() override;

    // For tools and tests only (see DrawingSeams); the windows of the program never call these.
    DrawingSeams &drawingSeams() { return drawing.drawingSeams(); }
    // The passes a frame is drawn in: 2, or 1 where two cannot be had; 0 before the GL set-up.
    int passCount() const { return drawing.passCount(); }

private:
    // The window's size in device pixels: what the fragment shader counts in gl_FragCoord.
    QSize pixelSize() const;
    void makeOpaque();
    double animationTime() const;
    void startRepaints();

    QElapsedTimer clock;
    AnimationDrawing drawing;
    bool held = false;
    bool failureReported = false;
    bool alphaShows = false; // whether the window system shows the frame's alpha (Wayland)
    int repaintTimer = 0; // 0 while no repaints are due: before the GL set-up, or while held
};
