#pragma once

#include <QElapsedTimer>
#include <QSize>

#include <memory>

class QOpenGLPaintDevice;

// The frame rate over the picture in the bottom-left corner, as XScreenSaver's hacks show theirs
// with -fps: the frames drawn a second, counted over each second, and the size drawn, in small
// white text on a black box. The text is painted with the toolkit's painter over the frame just
// drawn; it costs a few small rectangles a frame.
class FrameRateOverlay
{
public:
    FrameRateOverlay();
    ~FrameRateOverlay();

    // Counts the frame just drawn into `pixels` (device pixels at `pixelRatio`) in `passes`, and
    // paints the overlay over it; with the frame's context current and its framebuffer bound.
    void paintOver(const QSize &pixels, qreal pixelRatio, int passes);

private:
    QElapsedTimer clock;
    int framesCounted = 0;
    double framesASecond = 0;
    std::unique_ptr<QOpenGLPaintDevice> device;
};
