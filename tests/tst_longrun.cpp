// The animation over long runs: frames drawn by the saver's fragment shader, at times from the
// first seconds to a day, against the same frames worked out in double precision from the same
// "iTime" (tests/longrun/reference-fragment.glsl). The single-precision shader taken literally,
// with the time scaled straight onto the ever-growing unfolded path, is checked too: it must fail
// from about a quarter of an hour on, which shows that the comparison can see the fault.

#include "framerenderer.h"
#include "shaderbundle.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QSize frameSize(640, 360);

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces one piece of shader text that must occur exactly once.
QByteArray replacedOnce(QByteArray source, const QByteArray &before, const QByteArray &after)
{
    if (source.count(before) != 1)
        return {};
    return source.replace(before, after);
}

struct Difference
{
    double overTwo = 0; // share of compared pixels more than 2 steps of 255 off, in percent
    double p999 = 0; // 99.9th percentile of the largest channel difference
    int largest = 0; // the largest channel difference
    double logoShift = 0; // distance between the logos' centres, in pixels
};

// The logo's centre: the mean of its coverage, taken back through the gamma of the frame.
QPointF logoCentre(const QImage &logo)
{
    double sum = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const double coverage = std::pow(qRed(logo.pixel(x, y)) / 255.0, 1.5);
            sum += coverage;
            sumX += coverage * x;
            sumY += coverage * y;
        }
    return sum > 0 ? QPointF(sumX / sum, sumY / sum) : QPointF(-1e9, -1e9);
}

Difference compare(const QImage &frame, const QImage &logo, const QImage &referenceFrame,
                   const QImage &referenceLogo)
{
    // Pixels within two of the reference logo's soft outline are left out: there the outline's
    // own rounding decides.
    const int w = frame.width(), h = frame.height();
    std::vector<char> outline(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = qRed(referenceLogo.pixel(x, y));
            const int v2 = qRed(logo.pixel(x, y));
            if ((v > 0 && v < 255) || (v2 > 0 && v2 < 255))
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                            outline[size_t(y + dy) * w + x + dx] = 1;
        }

    std::vector<int> differences;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (outline[size_t(y) * w + x])
                continue;
            const QRgb a = frame.pixel(x, y), b = referenceFrame.pixel(x, y);
            differences.push_back(
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))}));
        }
    std::sort(differences.begin(), differences.end());
    Difference result;
    const auto overTwo
        = std::count_if(differences.begin(), differences.end(), [](int d) { return d > 2; });
    result.overTwo = 100.0 * overTwo / differences.size();
    result.p999 = differences[size_t(differences.size() * 0.999)];
    result.largest = differences.back();
    const QPointF shift = logoCentre(logo) - logoCentre(referenceLogo);
    result.logoShift = std::hypot(shift.x(), shift.y());
    return result;
}

} // namespace

class TestLongRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void matchesDoublePrecision_data();
    void matchesDoublePrecision();

private:
    QImage render(const QByteArray &vertex, const QByteArray &fragment, float iTime);

    QByteArray vertex;
    QByteArray fragment;
    QByteArray literalFragment;
    QByteArray referenceVertex;
    QByteArray referenceFragment;
};

void TestLongRun::initTestCase()
{
    vertex = ShaderBundle::shippedVertex();
    fragment = ShaderBundle::shippedFragment();
    QVERIFY(!vertex.isEmpty() && !fragment.isEmpty());
    // The literal transcription scales the whole of iTime onto the unfolded path.
    literalFragment = replacedOnce(fragment, "dir() * periodicTime()", "dir() * iTime");
    QVERIFY(!literalFragment.isEmpty());
    const QString dir = QStringLiteral(LUMBO_SOURCE_DIR "/tests/longrun/");
    referenceVertex = readFile(dir + "reference-vertex.glsl");
    referenceFragment = readFile(dir + "reference-fragment.glsl");
    QVERIFY(!referenceVertex.isEmpty() && !referenceFragment.isEmpty());
}

void TestLongRun::cleanup()
{
    ShaderBundle::restore();
}

QImage TestLongRun::render(const QByteArray &vertexSource, const QByteArray &fragmentSource,
                           float iTime)
{
    if (!ShaderBundle::overrideSources(vertexSource, fragmentSource))
        return {};
    FrameRenderer renderer;
    QImage frame = renderer.render(frameSize, iTime);
    if (!renderer.shadersLinked())
        return {};
    return frame;
}

void TestLongRun::matchesDoublePrecision_data()
{
    QTest::addColumn<bool>("literal");
    QTest::addColumn<float>("iTime");
    QTest::addColumn<double>("overTwoLimit"); // percent of pixels more than 2/255 off
    QTest::addColumn<int>("largestLimit");
    QTest::addColumn<bool>("close");

    // iTime is half the seconds.
    QTest::newRow("first minute") << false << 30.0f << 0.5 << 4 << true;
    QTest::newRow("20 minutes") << false << 600.0f << 0.5 << 4 << true;
    QTest::newRow("3 hours") << false << 5400.0f << 0.5 << 4 << true;
    QTest::newRow("24 hours") << false << 43200.0f << 0.5 << 4 << true;
    QTest::newRow("5 days") << false << 216000.0f << 0.5 << 4 << true;
    QTest::newRow("literal, first minute") << true << 30.0f << 0.5 << 4 << true;
    QTest::newRow("literal, 20 minutes") << true << 600.0f << 0.5 << 4 << false;
    QTest::newRow("literal, 3 hours") << true << 5400.0f << 0.5 << 4 << false;
}

void TestLongRun::matchesDoublePrecision()
{
    QFETCH(bool, literal);
    QFETCH(float, iTime);
    QFETCH(double, overTwoLimit);
    QFETCH(int, largestLimit);
    QFETCH(bool, close);

    const QByteArray shader = literal ? literalFragment : fragment;
    const QByteArray logoOnly = replacedOnce(
        shader, "colour = colour * (1.0 - coverage) + coverage;", "colour = vec3(coverage);");
    const QByteArray referenceLogoOnly
        = replacedOnce(referenceFragment, "colour = colour * (1.0 - a) + a;", "colour = vec3(a);");
    QVERIFY(!logoOnly.isEmpty() && !referenceLogoOnly.isEmpty());

    const QImage frame = render(vertex, shader, iTime);
    const QImage logo = render(vertex, logoOnly, iTime);
    const QImage referenceFrame = render(referenceVertex, referenceFragment, iTime);
    const QImage referenceLogo = render(referenceVertex, referenceLogoOnly, iTime);
    QVERIFY(!frame.isNull() && !logo.isNull());
    QVERIFY2(!referenceFrame.isNull() && !referenceLogo.isNull(),
             "the double-precision reference did not build (no GL 4 with doubles?)");

    const Difference d = compare(frame, logo, referenceFrame, referenceLogo);
    qInfo("iTime %.0f: %.3f%% of pixels more than 2/255 off, 99.9th percentile %.0f, "
          "largest %d; logo %.3f px off",
          double(iTime), d.overTwo, d.p999, d.largest, d.logoShift);
    if (qEnvironmentVariableIsSet("LUMBO_SAVE_FRAMES")) {
        const QString stem
            = QStringLiteral("%1-%2").arg(literal ? "literal" : "shipped").arg(iTime);
        frame.save(stem + ".png");
        referenceFrame.save(stem + "-reference.png");
    }

    const bool matches = d.overTwo < overTwoLimit && d.largest <= largestLimit && d.logoShift < 0.5;
    QCOMPARE(matches, close);
}

QTEST_MAIN(TestLongRun)
#include "tst_longrun.moc"
