#pragma once

#include <QRasterWindow>

// What shows in place of the animation when there is no OpenGL (see openGlUsable): a plain black
// window, so that every window that would show the animation is still painted whole. It draws
// with the raster engine alone and can stand wherever a QtDvd would.
class QtPlain : public QRasterWindow
{
    Q_OBJECT

public:
    explicit QtPlain(QWindow *parent = nullptr);

    // The black picture as the window shows it, in device pixels.
    QImage grabFramebuffer() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
