#pragma once

#include <QRect>
#include <QtMath>

// Windows are placed in logical pixels, the display counts device pixels: at a fractional scale
// factor the toolkit rounds one to the other, and a window sized from a rounded length can fall a
// device pixel short of what it must cover.

// The fewest logical pixels that cover `pixels` device pixels at this device pixel ratio: exactly
// as many where the ratio allows it (any size at ratio 1, even sizes at 2), otherwise a device
// pixel or two more, which the screen's edge or the host cuts off.
inline int coveringLength(int pixels, qreal ratio)
{
    int length = qFloor(pixels / ratio);
    while (qRound(length * ratio) < pixels)
        ++length;
    return length;
}

// The same for both sides of an area of `devicePixels`.
inline QSize coveringSize(const QSize &devicePixels, qreal ratio)
{
    return QSize(coveringLength(devicePixels.width(), ratio),
                 coveringLength(devicePixels.height(), ratio));
}

// The most device pixels that a logical length rounded from them can stand for: a screen of
// `logical` pixels may be up to half a logical pixel larger on the device.
inline int largestDeviceLength(int logical, qreal ratio)
{
    return qCeil((logical + 0.5) * ratio) - 1;
}

// A window's geometry that covers every device pixel of a screen with this logical geometry and
// device pixel ratio. The screen's corner is exact: the toolkit scales each screen about its own
// corner.
inline QRect coveringGeometry(const QRect &screen, qreal ratio)
{
    return QRect(screen.topLeft(),
                 QSize(coveringLength(largestDeviceLength(screen.width(), ratio), ratio),
                       coveringLength(largestDeviceLength(screen.height(), ratio), ratio)));
}
