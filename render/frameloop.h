#pragma once

#include "animationdrawing.h"

#include <QElapsedTimer>

#include <functional>

class QObject;
class QOpenGLContext;

// The life of every surface that shows the animation, whatever the toolkit draws it through (the
// saver's native window, QtDvd, or the dialog's widget, AnimationWidget): the clock, the 25 ms
// repaint timer, the frames held while unseen, the one line when the GL fails, and each frame
// handed to AnimationDrawing. The surface keeps only what its toolkit class needs: it calls
// these from its GL set-up, its painting and its destructor, and repaints on every timer event.
class FrameLoop
{
public:
    // The repaint timer runs on `owner`, which has no other timer and so repaints on every timer
    // event; `repaint` asks it for a frame at once, as when a hold ends. The drawing's programs and
    // geometry are its children.
    FrameLoop(QObject *owner, std::function<void()> repaint);

    // From the surface's GL set-up, with `context` current: builds the drawing and starts the
    // repaints, unless the frames are held.
    void setUp(QOpenGLContext *context);
    bool isSetUp() const { return drawing.isSetUp(); }
    // Frees the GL objects; with the context current, before it goes.
    void release() { drawing.release(); }

    // While held, the repaint timer is stopped and costs nothing. The clock runs on, so the first
    // frame after the hold shows the animation where it would have been had it been drawn all
    // along.
    void holdFrames(bool hold);
    bool framesHeld() const { return held; }

    // Once the surface shows: without its GL it says so, once; never a silent still picture.
    void reportIfNotDrawing();

    // The frame of now, `pixels` large, into the framebuffer `target`; nothing before the set-up.
    void draw(const QSize &pixels, GLuint target);
    // The frame of now drawn afresh and read back, opaque; null before the set-up.
    QImage grab(const QSize &pixels);

    AnimationDrawing &animationDrawing() { return drawing; }
    const AnimationDrawing &animationDrawing() const { return drawing; }

private:
    double animationTime() const;
    void startRepaints();

    QObject *owner;
    std::function<void()> repaint;
    QElapsedTimer clock;
    AnimationDrawing drawing;
    bool held = false;
    bool failureReported = false;
    int repaintTimer = 0; // 0 while no repaints are due: before the GL set-up, or while held
};
