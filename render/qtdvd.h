#pragma once

#include "drawingseams.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>

class QvGeometry;
class ShaderPrograms;
class WavePasses;
struct FrameValues;

// The widget that shows the animation. It draws one rectangle over its whole area and hands the
// fragment shader the drawing size and an animation time; the shader makes every pixel. It
// coordinates: ShaderPrograms builds the programs, WavePasses draws a frame in two passes where
// the GL allows, and the widget otherwise draws the whole picture in one.
class QtDvd : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtDvd(QWidget *parent = nullptr);
    ~QtDvd() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A window that nobody can see draws nothing: while its frames are held, the repaint timer
    // is stopped and costs nothing. The clock runs on, so the first frame after the hold shows
    // the animation where it would have been had it been drawn all along.
    void holdFrames(bool held);
    bool framesHeld() const { return held; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // For tools and tests only (see DrawingSeams); the windows of the program never call these.
    DrawingSeams &drawingSeams() { return seams; }
    // The passes a frame is drawn in: 2, or 1 where two cannot be had; 0 before the GL set-up.
    int passCount() const;

private:
    void setupProjection();
    void loadShaders();
    void drawWholePicture(const FrameValues &frame);
    void drawRectangle();
    void finishPass(int pass);
    void makeOpaque();
    double animationTime() const;
    void startRepaints();

    QElapsedTimer clock;
    std::unique_ptr<QvGeometry> geometry;
    std::unique_ptr<ShaderPrograms> programs;
    std::unique_ptr<WavePasses> wavePasses;
    DrawingSeams seams;
    bool held = false;
    bool alphaShows = false; // whether the window system shows the frame's alpha (Wayland)
    int repaintTimer = 0; // 0 while no repaints are due: before the GL set-up, or while held
};
