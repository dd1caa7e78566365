#include "frameloop.h"

#include "glsupport.h"

#include <QObject>

FrameLoop::FrameLoop(QObject *owner, std::function<void()> repaint)
    : owner(owner),
      repaint(std::move(repaint)),
      drawing(owner)
{
    clock.start();
}

void FrameLoop::setUp(QOpenGLContext *context)
{
    drawing.setUp(context);
    if (!held)
        startRepaints();
}

void FrameLoop::startRepaints()
{
    if (repaintTimer == 0)
        repaintTimer = owner->startTimer(25, Qt::CoarseTimer);
}

void FrameLoop::holdFrames(bool hold)
{
    if (hold == held)
        return;
    held = hold;
    if (held) {
        if (repaintTimer != 0)
            owner->killTimer(repaintTimer);
        repaintTimer = 0;
        return;
    }
    // Before the GL set-up there is nothing to restart: the set-up starts the repaints.
    if (drawing.isSetUp()) {
        startRepaints();
        repaint();
    }
}

void FrameLoop::reportIfNotDrawing()
{
    if (drawing.isSetUp() || failureReported)
        return;
    failureReported = true;
    reportDrawingFailure(
        QStringLiteral("no OpenGL context: it cannot draw in the animation's window"));
}

void FrameLoop::draw(const QSize &pixels, GLuint target)
{
    if (drawing.isSetUp())
        drawing.draw(pixels, animationTime(), target);
}

QImage FrameLoop::grab(const QSize &pixels)
{
    return drawing.isSetUp() ? drawing.drawToImage(pixels, animationTime()) : QImage();
}

// Half the elapsed seconds. The clock counts whole milliseconds, exactly for millions of years;
// the product is exact to far below a microsecond even after years of running. A pinned time
// (DrawingSeams) takes its place in the drawing.
double FrameLoop::animationTime() const
{
    return double(clock.elapsed()) * 0.0005;
}
