#include "framerenderer.h"
#include "logopath.h"
#include "replacedonce.h"
#include "shadersources.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>

// The CPU's copy of the logo's path (LogoPath), which places the squares the drawing redraws
// around the contacts' spots and takes whole periods off the time, held against the frames the
// shader itself draws: at the moment of each contact the CPU finds, the logo drawn by the shader
// must touch the screen edge right at the contact's spot. Up to a few minutes in, the shader
// runs on the time itself (its path taken literally), so the CPU's periods are held against it
// too; a year in, it runs on the time within the periods, as the saver draws.

namespace {

// The logo's box is centred this far from the logo's centre, in screen units (left and down).
const QPointF boxOffset(-0.001, -0.0005);

// A point in screen units as a position in the image, whose row 0 is the top.
QPointF toImage(const QPointF &screen, const QSize &size)
{
    const double half = size.height() / 2.0;
    return {size.width() / 2.0 + screen.x() * half, half - screen.y() * half};
}

// The centre of the box around every pixel at least half covered by the logo (the image shows
// the coverage, through the gamma of the frame).
std::optional<QPointF> logoBoxCentre(const QImage &logo)
{
    const int halfCovered = int(std::ceil(std::pow(0.5, 1 / 1.5) * 255));
    QRect box;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            if (qRed(logo.pixel(x, y)) >= halfCovered)
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return std::nullopt;
    return QPointF(box.left() + box.width() / 2.0, box.top() + box.height() / 2.0);
}

// iTime in which the logo travels one cell of its unfolded path.
double timePerCell(const LogoPath &path)
{
    const QPointF dir = path.direction(), area = path.travelArea();
    return LogoPath::speedDivisor / std::hypot(dir.x() / area.x(), dir.y() / area.y());
}

} // namespace

class TestLogoPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contactsWhereTheLogoTouches_data();
    void contactsWhereTheLogoTouches();

private:
    // Draws the logo's coverage alone, the time handed on as the saver does, or taken literally.
    std::unique_ptr<FrameRenderer> periodic;
    std::unique_ptr<FrameRenderer> literal;
};

void TestLogoPath::initTestCase()
{
    const DrawingSeams::Sources shipped = ShaderSources::shipped();
    const QByteArray &vertex = shipped.vertex;
    const QByteArray &fragment = shipped.fragment;
    const QByteArray logoOnly = replacedOnce(
        fragment, "colour = colour * (1.0 - coverage) + coverage;", "colour = vec3(coverage);");
    const QByteArray literalLogo
        = replacedOnce(logoOnly, "direction * iPeriodicTime", "direction * iTime");
    QVERIFY(!vertex.isEmpty() && !logoOnly.isEmpty() && !literalLogo.isEmpty());

    periodic = std::make_unique<FrameRenderer>();
    periodic->useShaderSources(vertex, logoOnly);
    literal = std::make_unique<FrameRenderer>();
    literal->useShaderSources(vertex, literalLogo);
    for (FrameRenderer *renderer : {periodic.get(), literal.get()}) {
        QVERIFY(!renderer->render(QSize(64, 36), 0.0).isNull());
        QVERIFY(renderer->shadersLinked());
    }
}

void TestLogoPath::contactsWhereTheLogoTouches_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("iTime");
    QTest::addColumn<bool>("timeTakenLiterally");

    // 16:9, 4:3, upright and a full 1080p screen; at the start (contacts before it), after some
    // bounces on each axis, a few minutes in, and a year and a tick in.
    const QList<QSize> sizes
        = {QSize(640, 360), QSize(480, 360), QSize(270, 480), QSize(1920, 1080)};
    for (const QSize &size : sizes) {
        for (double iTime : {0.0, 47.0, 300.0})
            QTest::addRow("%dx%d at %g", size.width(), size.height(), iTime)
                << size << iTime << true;
        QTest::addRow("%dx%d a year in", size.width(), size.height())
            << size << 15768000.0125 << false;
    }
}

// Each contact the CPU finds at this time, most recent first, happened hitDist cells of travel
// ago: drawn at that moment, the logo's centre is the contact's spot less the logo's half-extent,
// toward the edge the spot is on.
void TestLogoPath::contactsWhereTheLogoTouches()
{
    QFETCH(QSize, size);
    QFETCH(double, iTime);
    QFETCH(bool, timeTakenLiterally);

    const LogoPath path(size);
    const QVector<LogoPath::Contact> contacts = path.contacts(path.timeWithinPeriods(iTime));
    QVERIFY(!contacts.isEmpty());
    const double aspect = double(size.width()) / size.height();

    for (const LogoPath::Contact &contact : contacts) {
        const QPointF spot = contact.spot;
        const bool onTopOrBottom = std::abs(std::abs(spot.y()) - 1.0) < 1e-9;
        const bool onASide = std::abs(std::abs(spot.x()) - aspect) < 1e-9;
        QVERIFY2(onTopOrBottom || onASide, "a contact's spot lies on a screen edge");
        const QPointF toward(onASide ? std::copysign(1.0, spot.x()) : 0.0,
                             onTopOrBottom ? std::copysign(1.0, spot.y()) : 0.0);
        const QPointF halfExtent = path.logoSize();
        const QPointF centre(spot.x() - toward.x() * halfExtent.x(),
                             spot.y() - toward.y() * halfExtent.y());

        const double contactTime = iTime - contact.hitDist * timePerCell(path);
        FrameRenderer &renderer = timeTakenLiterally ? *literal : *periodic;
        const QImage logo = renderer.render(size, contactTime);
        QVERIFY(!logo.isNull());
        const std::optional<QPointF> drawn = logoBoxCentre(logo);
        QVERIFY2(drawn, "the logo shows");
        const QPointF expected = toImage(centre + boxOffset, size);
        const QString figures = QStringLiteral("contact at (%1, %2), %3 cells ago: logo drawn at "
                                               "(%4, %5) px, expected at (%6, %7) px")
                                    .arg(spot.x())
                                    .arg(spot.y())
                                    .arg(contact.hitDist)
                                    .arg(drawn->x())
                                    .arg(drawn->y())
                                    .arg(expected.x())
                                    .arg(expected.y());
        qInfo("%s", qPrintable(figures));
        // Within a pixel and a half: a pixel for the box's edges, half of one for where the
        // logo's contour crosses the coverage threshold.
        QVERIFY2(std::abs(drawn->x() - expected.x()) <= 1.5, qPrintable(figures));
        QVERIFY2(std::abs(drawn->y() - expected.y()) <= 1.5, qPrintable(figures));
    }
}

QTEST_MAIN(TestLogoPath)
#include "tst_logopath.moc"
