#pragma once

#include <QWidget>

class QWindow;

// The place of the animation in the settings dialog when there is no GL: a widget that holds the
// plain black window (QtPlain) in a window container. It gives the container the size hints of
// the animation's area, which a bare container cannot carry. With GL the dialog shows the
// animation through AnimationWidget instead.
class AnimationArea : public QWidget
{
    Q_OBJECT

public:
    // Takes `animation` over; it lives as long as the area.
    explicit AnimationArea(QWindow *animation, QWidget *parent = nullptr);

    QWindow *animation() const { return shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QWindow *shown;
};
