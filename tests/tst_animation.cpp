// The animation drawn by the saver's own shaders through its own drawing, checked against the
// figures it is built to: where the logo starts and how it moves, how close it comes to the edges
// at a bounce, where the first waves come from, and the lit surface where no wave reaches.
//
// Some checks look at one layer of the picture alone. They draw the shipped fragment shader with
// one line of its final mixing replaced (the logo's coverage alone), so that everything they
// measure still comes from the shipped code. The waves' height alone is drawn from the
// reference shader, tests/reference/fragment.glsl, whose loop over the contacts and
// per-sample heights the check can cut down by text; tst_shaderequivalence holds the shipped
// shader to the same picture.

#include "framerenderer.h"
#include "replacedonce.h"
#include "shadersources.h"
#include "sourcefile.h"

#include <QtTest>

#include <cmath>

namespace {

// Screen units are half the drawing height, with the origin at the centre and y up.
QPointF toPixels(const QPointF &screen, const QSize &size)
{
    const double half = size.height() / 2.0;
    return {size.width() / 2.0 + screen.x() * half, size.height() / 2.0 - screen.y() * half};
}

QPointF toScreen(const QPointF &pixel, const QSize &size)
{
    const double half = size.height() / 2.0;
    return {(pixel.x() - size.width() / 2.0) / half, (size.height() / 2.0 - pixel.y()) / half};
}

// The value of a pixel of a one-layer image, with the frame's gamma undone.
double layer(const QImage &image, int x, int y)
{
    return std::pow(qRed(image.pixel(x, y)) / 255.0, 1.5);
}

// The moment the unfolded path reaches the cell coordinate `cells` on one axis.
float timeAtCell(double cells, const QSize &size, bool vertical)
{
    const double aspect = double(size.width()) / size.height();
    const double weightX = 9 * 2 * aspect, weightY = 16 * 2.0;
    const double length = std::hypot(weightX, weightY);
    const double dir = (vertical ? weightY : weightX) / length;
    const double travel = vertical ? 2 - 0.17 : 2 * aspect - 0.4;
    return float((cells - 0.5) * travel * 1.5 / dir);
}

} // namespace

class TestAnimation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shippedShadersBuild();
    void logoStartsCentred();
    void logoDirection_data();
    void logoDirection();
    void logoStopsShortOfEdges_data();
    void logoStopsShortOfEdges();
    void newestContactAtStart();
    void contactsPushedToEdges();
    void surfaceWithoutWaves_data();
    void surfaceWithoutWaves();

private:
    QImage render(const QByteArray &fragmentSource, const QSize &size, float iTime,
                  FrameRenderer::Passes passes = FrameRenderer::Passes::WhereAvailable);
    QImage renderLogo(const QSize &size, float iTime);
    QImage renderWaves(const QSize &size, float iTime, bool newestOnly = false);
    QPointF logoBoxCentre(const QImage &logo);

    const DrawingSeams::Sources shipped = ShaderSources::shipped();
    QByteArray referenceFragment;
};

void TestAnimation::initTestCase()
{
    referenceFragment = sourceFile("tests/reference/fragment.glsl");
    QVERIFY(!shipped.vertex.isEmpty() && !shipped.fragment.isEmpty()
            && !referenceFragment.isEmpty());
}

QImage TestAnimation::render(const QByteArray &fragmentSource, const QSize &size, float iTime,
                             FrameRenderer::Passes passes)
{
    return FrameRenderer::renderWith(shipped.vertex, fragmentSource, size, iTime, passes);
}

// The logo's coverage alone: 1 inside, 0 outside, soft over about a pixel at the outline.
QImage TestAnimation::renderLogo(const QSize &size, float iTime)
{
    return render(replacedOnce(shipped.fragment, "colour = colour * (1.0 - coverage) + coverage;",
                               "colour = vec3(coverage);"),
                  size, iTime);
}

// How far the waves move the surface, 1000 times magnified: black where no wave reaches.
QImage TestAnimation::renderWaves(const QSize &size, float iTime, bool newestOnly)
{
    QByteArray source = replacedOnce(
        referenceFragment, "colour = lighting(baseColour, normal, p);",
        "colour = vec3(abs(height1 - float(crossingsDrawn) * flatSlope * length(p)) * 1000.0);");
    source = replacedOnce(source, "colour = colour * (1.0 - coverage) + coverage;", "");
    if (newestOnly) {
        source = replacedOnce(source, "for (int k = 0; k < crossingsDrawn; ++k)",
                              "for (int k = 0; k < 1; ++k)");
        source = replacedOnce(source, "float(crossingsDrawn) * flatSlope", "flatSlope");
    }
    return render(source, size, iTime, FrameRenderer::Passes::One);
}

// The centre of the box around every pixel at least half covered by the logo.
QPointF TestAnimation::logoBoxCentre(const QImage &logo)
{
    QRect box;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            if (layer(logo, x, y) >= 0.5)
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return {-1e9, -1e9};
    return {box.left() + box.width() / 2.0, box.top() + box.height() / 2.0};
}

// The program's own shaders build and link with the driver: no failure log, a picture that is
// not the plain white of a failed program.
void TestAnimation::shippedShadersBuild()
{
    const QString log = QCoreApplication::applicationDirPath() + QStringLiteral("/Lumbo2.log");
    QFile::remove(log);
    FrameRenderer renderer;
    const QImage frame = renderer.render(QSize(160, 90), 0.0f);
    QVERIFY(!frame.isNull());
    QVERIFY(renderer.shadersLinked());
    QVERIFY(!QFile::exists(log));
    QVERIFY(frame.pixel(0, 0) != qRgb(255, 255, 255));
}

void TestAnimation::logoStartsCentred()
{
    const QSize size(640, 360);
    const QImage logo = renderLogo(size, 0.0f);
    QVERIFY(!logo.isNull());
    // The logo spans -1.96 to 1.94 across and -0.855 to 0.845 up and down in logo units: its
    // box is centred 0.001 screen units left of and 0.0005 below its centre.
    const QPointF expected = toPixels(QPointF(-0.001, -0.0005), size);
    const QPointF centre = logoBoxCentre(logo);
    QVERIFY2(
        std::hypot(centre.x() - expected.x(), centre.y() - expected.y()) <= 1.0,
        qPrintable(QStringLiteral("logo box centred at %1, %2").arg(centre.x()).arg(centre.y())));
}

void TestAnimation::logoDirection_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("degrees");

    QTest::newRow("16:9, 45 degrees") << QSize(640, 360) << 45.0;
    QTest::newRow("4:3, along (0.6, 0.8)") << QSize(480, 360) << std::atan2(0.8, 0.6) * 180 / M_PI;
}

// Between two times before the first bounce the logo moves in a straight line at 1/1.5 screen
// units per unit of "iTime".
void TestAnimation::logoDirection()
{
    QFETCH(QSize, size);
    QFETCH(double, degrees);

    const float later = 1.5f;
    const QPointF start = toScreen(logoBoxCentre(renderLogo(size, 0.0f)), size);
    const QPointF end = toScreen(logoBoxCentre(renderLogo(size, later)), size);
    const QPointF moved = end - start;
    const double angle = std::atan2(moved.y(), moved.x()) * 180 / M_PI;
    const double distance = std::hypot(moved.x(), moved.y());
    qInfo("moved %.4f screen units at %.2f degrees", distance, angle);
    QVERIFY(std::abs(angle - degrees) < 0.6);
    QVERIFY(std::abs(distance - later / 1.5) < 0.012);
}

void TestAnimation::logoStopsShortOfEdges_data()
{
    QTest::addColumn<double>("cells");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("edge"); // which side: 0 left, 1 right, 2 top, 3 bottom
    QTest::addColumn<double>("gap");
    QTest::addColumn<QSize>("size");

    // At a bounce the logo's centre is logoSize from the edge; its outline stops short by these
    // screen units (the ring reaches past the bottom edge). The gaps at the top and bottom do not
    // depend on the width; a tall area gives them more pixels.
    const QSize wide(1920, 1080), tall(1600, 5400);
    QTest::newRow("right") << 1.0 << false << 1 << 0.006 << wide;
    QTest::newRow("left") << 2.0 << false << 0 << 0.004 << wide;
    QTest::newRow("top") << 1.0 << true << 2 << 0.0005 << tall;
    QTest::newRow("bottom") << 2.0 << true << 3 << -0.0005 << tall;
}

void TestAnimation::logoStopsShortOfEdges()
{
    QFETCH(double, cells);
    QFETCH(bool, vertical);
    QFETCH(int, edge);
    QFETCH(double, gap);
    QFETCH(QSize, size);

    const QImage logo = renderLogo(size, timeAtCell(cells, size, vertical));
    QVERIFY(!logo.isNull());

    // The outline lies where the coverage starts to fall: a pixel whose centre is outside by a
    // fraction f of a pixel is covered 1 - f. Take the outermost pixel toward the edge with any
    // coverage.
    double reach = -1; // how far the outline comes toward the edge, in pixels from the far side
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double a = layer(logo, x, y);
            if (a < 0.02)
                continue;
            const double outside = 1 - a;
            double toward = 0;
            switch (edge) {
            case 0:
                toward = size.width() - (x + 0.5 + outside);
                break;
            case 1:
                toward = x + 0.5 - outside;
                break;
            case 2:
                toward = size.height() - (y + 0.5 + outside);
                break;
            default:
                toward = y + 0.5 - outside;
                break;
            }
            reach = std::max(reach, toward);
        }
    const int extent = (edge < 2) ? size.width() : size.height();
    const double pixel = 2.0 / size.height();
    const double measured = (extent - reach) * pixel;
    qInfo("outline stops %.5f screen units short of the edge", measured);
    if (gap < 0) {
        // The last row is covered right through: the outline reaches at least past its centre.
        QVERIFY(measured <= 0.5 * pixel + 1e-9);
    } else {
        QVERIFY(std::abs(measured - gap) < 0.8 * pixel);
    }
}

// At time 0 on 16:9 the most recent contact lies on the bottom edge at x = -0.915, and the logo
// has travelled 0.578 cells since: its waves reach 1.5 x 0.578 + 0.2 screen units out.
void TestAnimation::newestContactAtStart()
{
    const QSize size(640, 360);
    const QImage waves = renderWaves(size, 0.0f, true);
    QVERIFY(!waves.isNull());
    const QPointF contact(-0.915, -1.0);
    const double expectedReach = 1.5 * 0.578 + 0.2;

    for (int degrees = 30; degrees <= 120; degrees += 15) {
        const double angle = degrees * M_PI / 180;
        double reach = 0;
        for (double r = 0.3; r < 1.6; r += 0.002) {
            const QPointF pixel
                = toPixels(contact + r * QPointF(std::cos(angle), std::sin(angle)), size);
            const int x = int(pixel.x()), y = int(pixel.y());
            if (x < 0 || y < 0 || x >= size.width() || y >= size.height())
                break;
            if (qRed(waves.pixel(x, y)) > 0)
                reach = r;
        }
        QVERIFY2(
            std::abs(reach - expectedReach) < 0.02,
            qPrintable(QStringLiteral("at %1 degrees the waves reach %2").arg(degrees).arg(reach)));
    }

    // In the real picture those waves are in colour: inside the front, straight above the contact,
    // the channels differ widely.
    const QImage frame = render(shipped.fragment, size, 0.0f);
    QVERIFY(!frame.isNull());
    int chroma = 0;
    for (double r = 0.1; r < 0.85; r += 0.01) {
        const QPointF pixel = toPixels(contact + QPointF(0, r), size);
        const QRgb rgb = frame.pixel(int(pixel.x()), int(pixel.y()));
        chroma = std::max(chroma,
                          std::max({qRed(rgb), qGreen(rgb), qBlue(rgb)})
                              - std::min({qRed(rgb), qGreen(rgb), qBlue(rgb)}));
    }
    QVERIFY2(chroma > 60, qPrintable(QString::number(chroma)));
}

// A crossing on the travel area's edge is pushed onto the matching screen edge. Exactly in a
// corner it goes sideways at the top and downward at the bottom, since zero counts as positive.
// Drawn with the shipped shader's own compassDir, for one point per pixel.
void TestAnimation::contactsPushedToEdges()
{
    const QList<QPointF> points{{0.5, 0.5},  {-0.5, 0.5}, {0.5, -0.5},   {-0.5, -0.5},
                                {0.5, 0.0},  {0.0, 0.5},  {-0.5, 0.0},   {0.0, -0.5},
                                {0.5, 0.49}, {0.49, 0.5}, {-0.5, -0.49}, {-0.49, -0.5}};
    const QList<QPoint> pushes{{1, 0},  {-1, 0}, {0, -1}, {0, -1}, {1, 0},  {0, 1},
                               {-1, 0}, {0, -1}, {1, 0},  {0, 1},  {-1, 0}, {0, -1}};

    QByteArray pointList;
    for (const QPointF &point : points)
        pointList += QStringLiteral("    if (i == %1.0) q = vec2(%2, %3);\r\n")
                         .arg(pointList.count('\n'))
                         .arg(point.x(), 0, 'f', 2)
                         .arg(point.y(), 0, 'f', 2)
                         .toLatin1();
    const QByteArray probe = "#if defined(COMPASS_PROBE)\r\nvoid main()\r\n{\r\n    float i = "
                             "floor(gl_FragCoord.x);\r\n"
                             "    vec2 q = vec2(0.0);\r\n"
        + pointList
        + "    gl_FragColor = vec4((compassDir(q) + 1.0) / 2.0, 0.0, 1.0);\r\n}\r\n#elif";
    const QByteArray source = "#define COMPASS_PROBE\r\n"
        + replacedOnce(shipped.fragment, "#if defined(WAVE_FIELD_PASS)",
                       probe + " defined(WAVE_FIELD_PASS)");
    const QImage frame = render(source, QSize(points.size(), 2), 0.0f, FrameRenderer::Passes::One);
    QVERIFY(!frame.isNull());
    for (int i = 0; i < points.size(); ++i) {
        const QRgb rgb = frame.pixel(i, 0);
        const QPoint push(qRound(qRed(rgb) / 127.5) - 1, qRound(qGreen(rgb) / 127.5) - 1);
        QVERIFY2(push == pushes.at(i),
                 qPrintable(QStringLiteral("(%1, %2) pushed to (%3, %4)")
                                .arg(points.at(i).x())
                                .arg(points.at(i).y())
                                .arg(push.x())
                                .arg(push.y())));
    }
}

void TestAnimation::surfaceWithoutWaves_data()
{
    QTest::addColumn<QPointF>("spot"); // in screen units on 16:9
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("iTime");
    QTest::addColumn<bool>("wavesOff");

    // The corners are calm at these times. The waves reach the centre at every time; there the
    // shipped shader draws with every contact's life cut to nothing.
    const double aspect = 16.0 / 9;
    QTest::newRow("top right") << QPointF(aspect, 1) << 0.137 << 16.0f << false;
    QTest::newRow("bottom left") << QPointF(-aspect, -1) << 0.062 << 8.5f << false;
    QTest::newRow("centre, waves off") << QPointF(0, 0) << 0.099 << 16.0f << true;
    QTest::newRow("top right, waves off") << QPointF(aspect, 1) << 0.137 << 0.0f << true;
}

// Where no wave reaches and the logo is away, only the light's glint shows, grey and the same
// everywhere but for the view direction.
void TestAnimation::surfaceWithoutWaves()
{
    QFETCH(QPointF, spot);
    QFETCH(double, value);
    QFETCH(float, iTime);
    QFETCH(bool, wavesOff);

    const QSize size(640, 360);
    const QPointF pixel = toPixels(spot, size);
    const int x = std::clamp(int(pixel.x()), 0, size.width() - 1);
    const int y = std::clamp(int(pixel.y()), 0, size.height() - 1);

    const QImage logo = renderLogo(size, iTime);
    const QImage waves = wavesOff ? QImage() : renderWaves(size, iTime);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = std::clamp(x + dx, 0, size.width() - 1);
            const int py = std::clamp(y + dy, 0, size.height() - 1);
            QCOMPARE(qRed(logo.pixel(px, py)), 0);
            if (!wavesOff)
                QVERIFY(qRed(waves.pixel(px, py)) <= 2);
        }

    const QByteArray source = wavesOff
        ? replacedOnce(shipped.fragment, "const float contactLife = MOTION_CONTACT_LIFE;",
                       "const float contactLife = 1e-6;")
        : shipped.fragment;
    const QImage frame = render(source, size, iTime);
    QVERIFY(!frame.isNull());
    const QRgb rgb = frame.pixel(x, y);
    QCOMPARE(qRed(rgb), qGreen(rgb));
    QCOMPARE(qGreen(rgb), qBlue(rgb));
    QVERIFY2(std::abs(qRed(rgb) / 255.0 - value) < 0.006,
             qPrintable(QStringLiteral("%1 / 255").arg(qRed(rgb))));
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
