#include "framerenderer.h"
#include "shadersources.h"
#include "sourcefile.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

// The shipped fragment shader is a faster form of the reference shader,
// tests/reference/fragment.glsl, which draws the animation step by step as described. Both are
// drawn through the same drawing at the same sizes and times, and must give the same picture: every
// pixel within 2 of 255 steps, but for a few along the lines where the waves' strength has a kink,
// and leaving out the logo's anti-aliased outline, where the two programs' screen-space derivative
// widths may round apart.
namespace {

// At 1080p, where the grid of the two passes is finest against the waves, only a handful of
// pixels a frame may lie beyond 2 steps: the squares drawn again in full around the contacts'
// spots hold the rest. Without them, or with half their reach, a frame there has up to 131 such
// pixels, well inside the 0.1 % allowed at any size.
const QSize fullHd(1920, 1080);
constexpr int fewPixelsAtFullHd = 10;

// The iTime at which the logo is `cellsPast` cells past its first contact with an edge.
double timePastFirstContact(const QSize &size, double cellsPast)
{
    const double aspect = double(size.width()) / size.height();
    const double weightX = 9 * 2 * aspect, weightY = 16 * 2.0;
    const double length = std::hypot(weightX, weightY);
    const double dirX = weightX / length, dirY = weightY / length;
    const double areaX = 2 * aspect - 0.4, areaY = 2 - 0.17;
    // From the middle of the first cell, half a cell to go on each axis.
    const double contact = std::min(0.5 * 1.5 * areaX / dirX, 0.5 * 1.5 * areaY / dirY);
    const double cellsPerTime = std::hypot(dirX / areaX, dirY / areaY) / 1.5;
    return contact + cellsPast / cellsPerTime;
}

} // namespace

class TestShaderEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void samePicture_data();
    void samePicture();
    void cleanupTestCase();

private:
    std::unique_ptr<FrameRenderer> reference;
    std::unique_ptr<FrameRenderer> shipped;
    // The shipped shader drawn in one pass, as where float render targets cannot be had.
    std::unique_ptr<FrameRenderer> onePass;
};

void TestShaderEquivalence::initTestCase()
{
    const QByteArray referenceSource = sourceFile("tests/reference/fragment.glsl");
    const DrawingSeams::Sources sources = ShaderSources::shipped();
    const QByteArray &vertex = sources.vertex;
    const QByteArray &fragment = sources.fragment;
    QVERIFY(!vertex.isEmpty() && !fragment.isEmpty() && !referenceSource.isEmpty());

    // Each renderer builds its programs when it draws its first frame.
    reference = std::make_unique<FrameRenderer>();
    reference->useShaderSources(vertex, referenceSource, FrameRenderer::Passes::One);
    QVERIFY(!reference->render(QSize(64, 36), 0.0).isNull());
    QVERIFY(reference->shadersLinked());

    shipped = std::make_unique<FrameRenderer>();
    QVERIFY(!shipped->render(QSize(64, 36), 0.0).isNull());
    QVERIFY(shipped->shadersLinked());
    // Two passes, unless the suite has hidden float textures from the GL to see the one-pass
    // drawing chosen by itself (LUMBO_EXPECTED_PASSES=1).
    const int expectedPasses = qEnvironmentVariableIsSet("LUMBO_EXPECTED_PASSES")
        ? qEnvironmentVariableIntValue("LUMBO_EXPECTED_PASSES")
        : 2;
    QCOMPARE(shipped->passCount(), expectedPasses);

    onePass = std::make_unique<FrameRenderer>();
    onePass->useShaderSources(vertex, fragment, FrameRenderer::Passes::One);
    QVERIFY(!onePass->render(QSize(64, 36), 0.0).isNull());
    QVERIFY(onePass->shadersLinked());
    QCOMPARE(onePass->passCount(), 1);
}

void TestShaderEquivalence::cleanupTestCase()
{
    reference.reset();
    shipped.reset();
    onePass.reset();
}

void TestShaderEquivalence::samePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("iTime");
    QTest::addColumn<bool>("inOnePass");

    // 16:9, 4:3 (odd, so that a pixel centre lies exactly on the centre of the screen), an
    // upright area and a full 1080p screen, where the grid of the two passes is finest against
    // the waves; the start (waves of contacts before it), early contacts, the first minutes,
    // and 20 minutes, 3 hours and 24 hours into a run, where the time is large enough to test
    // the long-run handling; and the moment of a contact and just after it (0.01 and 0.1 cells
    // on), when the waves' centre is a sharp point on the screen edge.
    const QList<QSize> sizes = {QSize(384, 216), QSize(321, 241), QSize(216, 288), fullHd};
    const QList<double> times = {0.0, 0.3, 7.5, 20.0, 47.0, 150.0, 600.0, 5400.0, 43200.0};
    for (const QSize &size : sizes) {
        for (double iTime : times) {
            QTest::addRow("%dx%d at %g", size.width(), size.height(), iTime)
                << size << iTime << false;
        }
        for (double cellsPast : {0.0, 0.01, 0.1}) {
            QTest::addRow("%dx%d, %g cells past a contact", size.width(), size.height(), cellsPast)
                << size << timePastFirstContact(size, cellsPast) << false;
        }
    }
    // The single pass drawn where float render targets cannot be had.
    for (const QSize &size : {QSize(384, 216), QSize(321, 241)}) {
        for (double iTime : {0.0, 47.0, 43200.0})
            QTest::addRow("%dx%d at %g in one pass", size.width(), size.height(), iTime)
                << size << iTime << true;
        QTest::addRow("%dx%d, 0.01 cells past a contact, in one pass", size.width(), size.height())
            << size << timePastFirstContact(size, 0.01) << true;
    }
}

void TestShaderEquivalence::samePicture()
{
    QFETCH(QSize, size);
    QFETCH(double, iTime);
    QFETCH(bool, inOnePass);

    const QImage expected = reference->render(size, iTime);
    const QImage actual = (inOnePass ? onePass : shipped)->render(size, iTime);
    QVERIFY(!expected.isNull());
    QCOMPARE(actual.size(), expected.size());

    // The logo is the only flat white; a pixel is on its outline when its 3 x 3 neighbourhood in
    // the reference holds both white and other pixels. (A saturated glint next to darker surface
    // counts as outline too; the share of left-out pixels is bounded below.)
    const auto isWhite = [&](int x, int y) { return expected.pixel(x, y) == qRgb(255, 255, 255); };
    int compared = 0, outline = 0, beyond = 0, worst = 0;
    for (int y = 1; y < size.height() - 1; ++y) {
        for (int x = 1; x < size.width() - 1; ++x) {
            int white = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    white += isWhite(x + dx, y + dy);
            if (white != 0 && white != 9) {
                ++outline;
                continue;
            }
            const QRgb a = expected.pixel(x, y), b = actual.pixel(x, y);
            const int difference = std::max(
                {qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
            ++compared;
            worst = std::max(worst, difference);
            beyond += difference > 2;
        }
    }
    const QString figures = QStringLiteral("%1 pixels compared, %2 on the outline, %3 beyond 2 "
                                           "steps, largest difference %4")
                                .arg(compared)
                                .arg(outline)
                                .arg(beyond)
                                .arg(worst);
    qInfo("%s", qPrintable(figures));
    QVERIFY2(outline * 20 < size.width() * size.height(), qPrintable(figures));
    QVERIFY2(beyond * 1000 <= compared, qPrintable(figures));
    if (size == fullHd)
        QVERIFY2(beyond <= fewPixelsAtFullHd, qPrintable(figures));
}

QTEST_MAIN(TestShaderEquivalence)
#include "tst_shaderequivalence.moc"
