#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

// The logo's motion, in double precision: the one home of its constants, and the path worked out
// from them as the fragment shader works it out (shaders/fragment.glsl). The shader is handed the
// constants by shaderDefines(), put before its source, so the CPU and the shader cannot drift
// apart.
//
// Spaces as in the shader: screen units (origin at the centre, y up, half the drawing height per
// unit) and cell units (the unfolded path's grid, one cell per travel area).
class LogoPath
{
public:
    // The constants of the motion.
    static constexpr double directionWeightX = 9.0; // times the screen size, then normalised
    static constexpr double directionWeightY = 16.0;
    static constexpr double speedDivisor = 1.5; // screen units travelled = iTime / 1.5
    static constexpr double logoScale = 0.1; // screen units per logo unit
    static constexpr double logoHalfExtentX = 2.0; // logo units
    static constexpr double logoHalfExtentY = 0.85;
    static constexpr double startOffset = 0.5; // the unfolded position at time 0, in cells
    static constexpr double nudge = 0.00001; // screen units back past a crossing
    static constexpr int crossingsDrawn = 5; // the most recent contact and four before it
    static constexpr double contactLife = 3.0; // cells behind the logo at which a contact is gone
    // Logo units from the logo's centre within which its shapes lie, with a margin.
    static constexpr double logoReachX = 2.5;
    static constexpr double logoReachY = 1.3;

    // The constants as GLSL preprocessor definitions, one line each, every digit kept.
    static QByteArray shaderDefines();

    // A contact: where the logo touched a screen edge, and how far behind it the logo now is.
    struct Contact
    {
        QPointF spot; // on the screen edge, screen units
        double hitDist = 0; // cell units
    };

    // The path on a drawing area of this size (any unit: only the aspect counts).
    explicit LogoPath(const QSizeF &drawing);

    // The time, in iTime, after which the motion repeats along each axis: out and back across the
    // travel area. 0 on an axis with no room to travel (an area at most a fifth as wide as high).
    QPointF periods() const;
    // iTime less whole periods on each axis: the same place on the path, kept small enough for
    // single precision however long the saver runs. The time itself on an axis with no period.
    QPointF timeWithinPeriods(double iTime) const;

    // The logo's centre at a time within the periods, in screen units.
    QPointF logoCentre(const QPointF &periodicTime) const;
    // The box around it in which the shader works out the logo's shapes, in screen units.
    QRectF logoBox(const QPointF &periodicTime) const;
    // The contacts before the logo's place at a time within the periods, most recent first, while
    // they are younger than `lifeLimit` cells and at most `count` of them.
    QVector<Contact> contacts(const QPointF &periodicTime, int count = crossingsDrawn,
                              double lifeLimit = contactLife) const;

    // The logo's half-extent in screen units: how far its centre stays from the edges.
    QPointF logoSize() const { return {logoHalfExtentX * logoScale, logoHalfExtentY * logoScale}; }
    // The rectangle, centred on the drawing, in which the logo's centre moves, in screen units.
    QPointF travelArea() const { return area; }
    // The direction of travel, a unit vector.
    QPointF direction() const { return dir; }

private:
    QPointF unfoldedPosition(const QPointF &periodicTime) const;
    QPointF lastCrossingBefore(const QPointF &cells) const;
    QPointF contactSpot(const QPointF &crossing) const;

    double aspect;
    QPointF dir;
    QPointF area;
    double pathSlope; // of the unfolded path, in cell units
};
