#pragma once

#include "frameloop.h"

#include <QOpenGLWidget>

// The animation as a widget, for the settings dialog's live preview. It draws into the toolkit's
// offscreen image, which the toolkit composes into the dialog's own window: dearer a frame than
// QtDvd's native window, but a small area, and shown wherever the dialog is (a native child
// window inside the dialog stays black under some systems, wine among them). The same FrameLoop
// as QtDvd's keeps its clock, repaint timer and frame hold, with the animation's size hints.
class AnimationWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    explicit AnimationWidget(QWidget *parent = nullptr);
    ~AnimationWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A widget that nobody can see draws nothing (see FrameLoop::holdFrames).
    void holdFrames(bool held) { loop.holdFrames(held); }
    bool framesHeld() const { return loop.framesHeld(); }

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void initializeGL() override;
    void paintGL() override;

private:
    FrameLoop loop;
};
