#pragma once

#include "qtdvd.h"

// One full-screen saver window. A click, sustained mouse movement or any key but S ends the
// saver; S puts the current frame on the clipboard.
class QtMain : public QtDvd
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Move events received by this window; a few are forgiven because showing a window under
    // the pointer, or a desk being nudged, sends some without the user meaning to wake up.
    qint32 mouseMoveCount = 0;
    // The modifier key held down with no other key pressed since, or 0.
    int lonelyModifier = 0;
};
