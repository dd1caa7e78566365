#include "framerenderer.h"
#include "replacedonce.h"
#include "shadersources.h"

#include <QtTest>

#include <memory>

// The coarse grid of the two passes, where the drawing's rule puts it (WavePasses), against what
// the shipped shaders do with it. Their first pass stores, instead of the waves, the pixel each
// grid point stands for; their second reads that back bilinearly at every pixel, as it reads the
// waves. Only when the first pass filled the grid the second reads, every point on its pixel and
// the last row and column on or past the drawing's edge, does every pixel read back its own
// place. The second pass also marks the pixels it takes for grid points, which shows the step it
// used; the table holds the step where the rule changes it, one row of pixels either side.

namespace {

// Read back farther than this from its own place, in pixels, a pixel was read from another grid
// than the one filled. Reading between float texels, the GL is exact to far better than this.
const double placeTolerance = 0.05;

} // namespace

class TestWaveGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPixelReadsItsOwnPlace_data();
    void everyPixelReadsItsOwnPlace();

private:
    std::unique_ptr<FrameRenderer> renderer;
};

// Red: how far the place read back lies from the pixel's own, in pixels up to one. Green: the
// pixel is a grid point. The squares drawn again in full around the contacts' spots are left as
// the second pass drew them.
void TestWaveGrid::initTestCase()
{
    const DrawingSeams::Sources shipped = ShaderSources::shipped();
    const QByteArray &vertex = shipped.vertex;
    QByteArray fragment = shipped.fragment;
    fragment = replacedOnce(fragment, "gl_FragData[0] = vec4(waveHeight, waveRise, 0.0);",
                            "gl_FragData[0] = vec4(0.0, pixel, 0.0);");
    fragment = replacedOnce(fragment, "gl_FragColor = picture(pixelPosition());",
                            "vec2 off = abs(field.yz - gl_FragCoord.xy);\n"
                            "    bool onGrid = fract(texel - 0.5) == vec2(0.0);\n"
                            "    gl_FragColor = vec4(min(max(off.x, off.y), 1.0), "
                            "onGrid ? 1.0 : 0.0, 0.0, 1.0);");
    fragment = replacedOnce(fragment, "gl_FragColor = picture(p);", "discard;");
    QVERIFY(!vertex.isEmpty() && !fragment.isEmpty());

    renderer = std::make_unique<FrameRenderer>();
    renderer->useShaderSources(vertex, fragment);
    QVERIFY(!renderer->render(QSize(64, 36), 0.0).isNull());
    QVERIFY(renderer->shadersLinked());
    if (renderer->passCount() != 2)
        QSKIP("This GL draws in one pass: there is no grid.");
}

void TestWaveGrid::everyPixelReadsItsOwnPlace_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("step");

    // A step more for every 216 rows; widths and heights the step divides and ones it does not.
    QTest::newRow("64x36, fewer rows than the grid's") << QSize(64, 36) << 1;
    QTest::newRow("766x431") << QSize(766, 431) << 1;
    QTest::newRow("768x432") << QSize(768, 432) << 2;
    QTest::newRow("1151x647") << QSize(1151, 647) << 2;
    QTest::newRow("1152x648") << QSize(1152, 648) << 3;
    QTest::newRow("432x768, upright") << QSize(432, 768) << 3;
    QTest::newRow("1918x1079") << QSize(1918, 1079) << 4;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 5;
    QTest::newRow("1921x1081") << QSize(1921, 1081) << 5;
}

void TestWaveGrid::everyPixelReadsItsOwnPlace()
{
    QFETCH(QSize, size);
    QFETCH(int, step);

    const QImage frame = renderer->render(size, 47.0);
    QVERIFY(!frame.isNull());
    int worstRed = 0;
    QPoint worst;
    for (int row = 0; row < size.height(); ++row) {
        const int y = size.height() - 1 - row; // counted from the bottom, as the GL counts
        for (int x = 0; x < size.width(); ++x) {
            const QRgb rgb = frame.pixel(x, row);
            if (qRed(rgb) > worstRed) {
                worstRed = qRed(rgb);
                worst = QPoint(x, y);
            }
            const bool gridPoint = x % step == 0 && y % step == 0;
            if ((qGreen(rgb) > 127) != gridPoint)
                QFAIL(qPrintable(QStringLiteral("with a step of %1, pixel (%2, %3) from the "
                                                "bottom left is %4a grid point, but the second "
                                                "pass %5 it for one")
                                     .arg(step)
                                     .arg(x)
                                     .arg(y)
                                     .arg(gridPoint ? "" : "not ")
                                     .arg(gridPoint ? "does not take" : "takes")));
        }
    }
    const double farthest = worstRed / 255.0;
    QVERIFY2(farthest <= placeTolerance,
             qPrintable(QStringLiteral("pixel (%1, %2) from the bottom left read a place %3 px "
                                       "from its own (1: a pixel or more)")
                            .arg(worst.x())
                            .arg(worst.y())
                            .arg(farthest)));
}

QTEST_MAIN(TestWaveGrid)
#include "tst_wavegrid.moc"
