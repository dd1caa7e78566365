#include "framerenderer.h"
#include "shaderbundle.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <memory>

// The shipped fragment shader is a faster form of the reference shader,
// tests/reference/fragment.glsl, which draws the animation step by step as described. Both are
// drawn through the same widget at the same sizes and times, and must give the same picture: every
// pixel within 2 of 255 steps, but for a few along the lines where the waves' strength has a kink,
// and leaving out the logo's anti-aliased outline, where the two programs' screen-space derivative
// widths may round apart.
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
};

void TestShaderEquivalence::initTestCase()
{
    QFile file(QStringLiteral(LUMBO_SOURCE_DIR "/tests/reference/fragment.glsl"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray referenceSource = file.readAll();

    // Each renderer builds its program from the sources served when it draws its first frame.
    QVERIFY(ShaderBundle::overrideSources(ShaderBundle::shippedVertex(), referenceSource));
    reference = std::make_unique<FrameRenderer>();
    QVERIFY(!reference->render(QSize(64, 36), 0.0f).isNull());
    QVERIFY(reference->shadersLinked());
    ShaderBundle::restore();

    shipped = std::make_unique<FrameRenderer>();
    QVERIFY(!shipped->render(QSize(64, 36), 0.0f).isNull());
    QVERIFY(shipped->shadersLinked());
}

void TestShaderEquivalence::cleanupTestCase()
{
    reference.reset();
    shipped.reset();
}

void TestShaderEquivalence::samePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("iTime");

    // 16:9, 4:3 (odd, so that a pixel centre lies exactly on the centre of the screen) and an
    // upright area; the start (waves of contacts before it), early contacts, the first minutes,
    // and 20 minutes, 3 hours and 24 hours into a run, where the time is large enough to test
    // the shaders' long-run precision.
    const QList<QSize> sizes = {QSize(384, 216), QSize(321, 241), QSize(216, 288)};
    const QList<float> times = {0.0f, 0.3f, 7.5f, 20.0f, 47.0f, 150.0f, 600.0f, 5400.0f, 43200.0f};
    for (const QSize &size : sizes) {
        for (float iTime : times) {
            QTest::addRow("%dx%d at %g", size.width(), size.height(), double(iTime))
                << size << iTime;
        }
    }
}

void TestShaderEquivalence::samePicture()
{
    QFETCH(QSize, size);
    QFETCH(float, iTime);

    const QImage expected = reference->render(size, iTime);
    const QImage actual = shipped->render(size, iTime);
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
}

QTEST_MAIN(TestShaderEquivalence)
#include "tst_shaderequivalence.moc"
