#include "logopath.h"

#include <algorithm>
#include <cmath>

namespace {

// A GLSL float literal of the value, every digit of the double kept (the driver rounds it once).
QByteArray floatLiteral(double value)
{
    QByteArray text = QByteArray::number(value, 'g', 17);
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

QByteArray define(const char *name, const QByteArray &value)
{
    return QByteArray("#define ") + name + ' ' + value + '\n';
}

// Folds the unfolded path into the travel area: every second cell mirrored, the parity floored
// so that cell -1 is mirrored and cell -2 is not.
double fold(double x)
{
    const double cell = std::floor(x);
    const double f = x - cell;
    return std::fmod(std::abs(cell), 2.0) == 0 ? f : 1.0 - f;
}

// +1 or -1; zero counts as positive.
double stepSign(double v)
{
    return v >= 0 ? 1.0 : -1.0;
}

} // namespace

QByteArray LogoPath::shaderDefines()
{
    return define("MOTION_DIRECTION_WEIGHT_X", floatLiteral(directionWeightX))
        + define("MOTION_DIRECTION_WEIGHT_Y", floatLiteral(directionWeightY))
        + define("MOTION_SPEED_DIVISOR", floatLiteral(speedDivisor))
        + define("MOTION_LOGO_SCALE", floatLiteral(logoScale))
        + define("MOTION_LOGO_HALF_EXTENT_X", floatLiteral(logoHalfExtentX))
        + define("MOTION_LOGO_HALF_EXTENT_Y", floatLiteral(logoHalfExtentY))
        + define("MOTION_START_OFFSET", floatLiteral(startOffset))
        + define("MOTION_NUDGE", floatLiteral(nudge))
        + define("MOTION_CROSSINGS_DRAWN", QByteArray::number(crossingsDrawn))
        + define("MOTION_CONTACT_LIFE", floatLiteral(contactLife))
        + define("MOTION_LOGO_REACH_X", floatLiteral(logoReachX))
        + define("MOTION_LOGO_REACH_Y", floatLiteral(logoReachY));
}

LogoPath::LogoPath(const QSizeF &drawing)
    : aspect(drawing.width() / drawing.height())
{
    const QPointF screenSize(2.0 * aspect, 2.0);
    const QPointF weighted(directionWeightX * screenSize.x(), directionWeightY * screenSize.y());
    dir = weighted / std::hypot(weighted.x(), weighted.y());
    area = screenSize - 2.0 * logoSize();
    pathSlope = (dir.y() * area.x()) / (dir.x() * area.y());
}

QPointF LogoPath::periods() const
{
    const auto period = [](double travel, double speed) {
        const double time = 2.0 * travel * speedDivisor / speed;
        return travel > 0 && std::isfinite(time) ? time : 0.0;
    };
    return {period(area.x(), dir.x()), period(area.y(), dir.y())};
}

QPointF LogoPath::timeWithinPeriods(double iTime) const
{
    const auto withoutWholePeriods
        = [iTime](double period) { return period > 0 ? std::fmod(iTime, period) : iTime; };
    const QPointF period = periods();
    return {withoutWholePeriods(period.x()), withoutWholePeriods(period.y())};
}

// Where the logo is on its unfolded path, in cells; it starts in the middle of its first cell.
QPointF LogoPath::unfoldedPosition(const QPointF &periodicTime) const
{
    return {dir.x() * periodicTime.x() / speedDivisor / area.x() + startOffset,
            dir.y() * periodicTime.y() / speedDivisor / area.y() + startOffset};
}

QPointF LogoPath::logoCentre(const QPointF &periodicTime) const
{
    const QPointF m = unfoldedPosition(periodicTime);
    return {(fold(m.x()) - 0.5) * area.x(), (fold(m.y()) - 0.5) * area.y()};
}

QRectF LogoPath::logoBox(const QPointF &periodicTime) const
{
    const QPointF reach(logoReachX * logoScale, logoReachY * logoScale);
    const QPointF centre = logoCentre(periodicTime);
    return QRectF(centre - reach, centre + reach);
}

// Followed backwards from the point, the path meets its cell's left and bottom edges; as it runs
// up and to the right, the nearer of the two is the larger on each axis.
QPointF LogoPath::lastCrossingBefore(const QPointF &cells) const
{
    const double cellX = std::floor(cells.x()), cellY = std::floor(cells.y());
    const double fx = cells.x() - cellX, fy = cells.y() - cellY;
    return {std::max(0.0, fx - fy / pathSlope) + cellX, std::max(fy - pathSlope * fx, 0.0) + cellY};
}

// The crossing folded into the travel area and pushed by the logo's half-extent onto the edge
// of the screen: sideways from the travel area's left and right quarters (as its diagonals
// divide it), up or down from the top and bottom ones.
QPointF LogoPath::contactSpot(const QPointF &crossing) const
{
    const double qx = fold(crossing.x()) - 0.5, qy = fold(crossing.y()) - 0.5;
    const bool vertical = stepSign(qx - qy) * stepSign(-qx - qy) > 0;
    const QPointF push = vertical ? QPointF(0.0, stepSign(qy)) : QPointF(stepSign(qx), 0.0);
    const QPointF size = logoSize();
    return {qx * area.x() + size.x() * push.x(), qy * area.y() + size.y() * push.y()};
}

QVector<LogoPath::Contact> LogoPath::contacts(const QPointF &periodicTime, int count,
                                              double lifeLimit) const
{
    const QPointF m = unfoldedPosition(periodicTime);
    const QPointF nudgeCells(nudge / area.x(), nudge / area.y());
    QVector<Contact> found;
    QPointF crossing = lastCrossingBefore(m);
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            crossing = lastCrossingBefore(crossing - nudgeCells);
        const double hitDist = std::hypot(crossing.x() - m.x(), crossing.y() - m.y());
        if (hitDist >= lifeLimit)
            break;
        found.append({contactSpot(crossing), hitDist});
    }
    return found;
}
