#pragma once

#include <QWidget>

// What shows in place of the animation when there is no OpenGL (see openGlUsable): a plain black
// area with the render widget's size hints, so that every window that would show the animation
// is still painted whole.
class QtPlain : public QWidget
{
    Q_OBJECT

public:
    explicit QtPlain(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
