/*
 * Takes the frame rate from its own calls and paints it through a paint device on the current GL
 * context. Each call counts one frame, renews the rate once a span has passed, then draws the
 * latest rate, which stays 0.0 until the first span ends.
 */
#include "framerateoverlay.h"

#include <QFont>
#include <QFontMetrics>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

// The rate is worked out again after each such span, as XScreenSaver's hacks do.
constexpr qint64 countingSpanMs = 1000;
// Logical pixels between the text and the box's edges, and between the box and the corner.
constexpr int padding = 4;

} // namespace

FrameRateOverlay::FrameRateOverlay() = default;
// Defined here, where QOpenGLPaintDevice is complete, because the unique_ptr must be able to
// delete it.
FrameRateOverlay::~FrameRateOverlay() = default;

void FrameRateOverlay::paintOver(const QSize &pixels, qreal pixelRatio, int passes)
{
    if (!clock.isValid())
        clock.start();
    ++framesCounted;
    if (clock.elapsed() >= countingSpanMs) {
        // Divided by the time that really passed, not the nominal span: 41 frames in 1025 ms give
        // 40.0. The restart also begins the next span.
        framesASecond = framesCounted * 1000.0 / double(clock.restart());
        framesCounted = 0;
    }

    if (!device || device->size() != pixels)
        device = std::make_unique<QOpenGLPaintDevice>(pixels);
    device->setDevicePixelRatio(pixelRatio);

    const QStringList lines{
        QStringLiteral("FPS: %1").arg(framesASecond, 0, 'f', 1),
        QStringLiteral("%1x%2, %3 pass%4")
            .arg(pixels.width())
            .arg(pixels.height())
            .arg(passes)
            .arg(passes == 1 ? QString() : QStringLiteral("es")),
    };
    QPainter painter(device.get());
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int height = metrics.lineSpacing() * lines.size();
    const QSize logical = pixels / pixelRatio;
    // In logical pixels: with a height of 600 and 30 of text, the box spans 558 to 596.
    const QRect box(padding, logical.height() - padding - height - 2 * padding, width + 2 * padding,
                    height + 2 * padding);
    painter.fillRect(box, Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(padding, padding, -padding, -padding),
                     Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')));
}
