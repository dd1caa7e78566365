#pragma once

#include <QWidget>

class QWindow;

// The place of the animation in a dialog: a widget that holds the animation's own window (a QtDvd,
// or a QtPlain without GL) in a window container, so that the frames go straight into that window
// as in the saver. It gives the container the size hints of the animation's area, which a bare
// container cannot carry.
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
