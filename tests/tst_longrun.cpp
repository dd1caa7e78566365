// The animation over long runs: frames drawn by the saver's fragment shader, at times from the
// first seconds to a year, against the same frames worked out in double precision from the same
// time (tests/longrun/reference-fragment.glsl, its time put in as a double-precision constant).
// The single-precision shader taken literally, with the time scaled straight onto the
// ever-growing unfolded path, is checked too: it must fail from about a quarter of an hour on,
// which shows that the comparison can see the fault. After a month and a year, frames one saver
// tick apart must move the logo by the steps the double-precision path gives; a time that passes
// through single precision on its way, as it once did, must not.

#include "framerenderer.h"
#include "replacedonce.h"
#include "shadersources.h"
#include "sourcefile.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QSize frameSize(640, 360);

// One saver tick, 25 ms, in iTime (half the seconds).
const double tick = 0.0125;

// The logo's centre on screen, in pixels from the top-left corner, worked out in double precision
// as the shader does: the unfolded path, folded into the travel area.
QPointF expectedLogoCentre(double iTime, const QSize &size)
{
    const double aspect = double(size.width()) / size.height();
    const double weightX = 9 * 2 * aspect, weightY = 16 * 2.0;
    const double length = std::hypot(weightX, weightY);
    const double areaX = 2 * aspect - 0.4, areaY = 2 - 0.17;
    const auto fold = [](double x) {
        const double cell = std::floor(x);
        const double f = x - cell;
        return std::fmod(cell, 2.0) == 0 ? f : 1 - f;
    };
    const double mx = weightX / length * iTime / 1.5 / areaX + 0.5;
    const double my = weightY / length * iTime / 1.5 / areaY + 0.5;
    const double half = size.height() / 2.0;
    return {size.width() / 2.0 + (fold(mx) - 0.5) * areaX * half,
            size.height() / 2.0 - (fold(my) - 0.5) * areaY * half};
}

// A double as a GLSL double-precision literal, every digit kept.
QByteArray doubleLiteral(double value)
{
    QByteArray text = QByteArray::number(value, 'g', 17);
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return text + "LF";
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
    void matchesDoublePrecision_data();
    void matchesDoublePrecision();
    void equalStepsPerTick_data();
    void equalStepsPerTick();

private:
    QImage render(const QByteArray &vertex, const QByteArray &fragment, double iTime,
                  FrameRenderer::Passes passes = FrameRenderer::Passes::WhereAvailable);
    QByteArray referenceAt(const QByteArray &source, double iTime);

    const DrawingSeams::Sources shipped = ShaderSources::shipped();
    QByteArray literalFragment;
    QByteArray referenceVertex;
    QByteArray referenceFragment;
};

void TestLongRun::initTestCase()
{
    QVERIFY(!shipped.vertex.isEmpty() && !shipped.fragment.isEmpty());
    // The shipped shader taken literally scales the whole of iTime onto the unfolded path.
    literalFragment
        = replacedOnce(shipped.fragment, "direction * iPeriodicTime", "direction * iTime");
    QVERIFY(!literalFragment.isEmpty());
    referenceVertex = sourceFile("tests/longrun/reference-vertex.glsl");
    referenceFragment = sourceFile("tests/longrun/reference-fragment.glsl");
    QVERIFY(!referenceVertex.isEmpty() && !referenceFragment.isEmpty());
}

QImage TestLongRun::render(const QByteArray &vertexSource, const QByteArray &fragmentSource,
                           double iTime, FrameRenderer::Passes passes)
{
    return FrameRenderer::renderWith(vertexSource, fragmentSource, frameSize, iTime, passes);
}

// The reference with its time fixed to the double-precision value.
QByteArray TestLongRun::referenceAt(const QByteArray &source, double iTime)
{
    return replacedOnce(source, "return double(iTime);", "return " + doubleLiteral(iTime) + ";");
}

void TestLongRun::matchesDoublePrecision_data()
{
    QTest::addColumn<bool>("literal");
    QTest::addColumn<double>("iTime");
    QTest::addColumn<double>("overTwoLimit"); // percent of pixels more than 2/255 off
    QTest::addColumn<int>("largestLimit");
    QTest::addColumn<bool>("close");

    // iTime is half the seconds.
    QTest::newRow("first minute") << false << 30.0 << 0.5 << 4 << true;
    QTest::newRow("20 minutes") << false << 600.0 << 0.5 << 4 << true;
    QTest::newRow("3 hours") << false << 5400.0 << 0.5 << 4 << true;
    QTest::newRow("24 hours") << false << 43200.0 << 0.5 << 4 << true;
    QTest::newRow("5 days") << false << 216000.0 << 0.5 << 4 << true;
    QTest::newRow("30 days and a tick") << false << 1296000.0125 << 0.5 << 4 << true;
    QTest::newRow("a year and a tick") << false << 15768000.0125 << 0.5 << 4 << true;
    QTest::newRow("literal, first minute") << true << 30.0 << 0.5 << 4 << true;
    QTest::newRow("literal, 20 minutes") << true << 600.0 << 0.5 << 4 << false;
    QTest::newRow("literal, 3 hours") << true << 5400.0 << 0.5 << 4 << false;
}

void TestLongRun::matchesDoublePrecision()
{
    QFETCH(bool, literal);
    QFETCH(double, iTime);
    QFETCH(double, overTwoLimit);
    QFETCH(int, largestLimit);
    QFETCH(bool, close);

    const QByteArray shader = literal ? literalFragment : shipped.fragment;
    const QByteArray logoOnly = replacedOnce(
        shader, "colour = colour * (1.0 - coverage) + coverage;", "colour = vec3(coverage);");
    const QByteArray referenceLogoOnly
        = replacedOnce(referenceFragment, "colour = colour * (1.0 - a) + a;", "colour = vec3(a);");
    QVERIFY(!logoOnly.isEmpty() && !referenceLogoOnly.isEmpty());

    const QImage frame = render(shipped.vertex, shader, iTime);
    const QImage logo = render(shipped.vertex, logoOnly, iTime);
    const QImage referenceFrame = render(referenceVertex, referenceAt(referenceFragment, iTime),
                                         iTime, FrameRenderer::Passes::One);
    const QImage referenceLogo = render(referenceVertex, referenceAt(referenceLogoOnly, iTime),
                                        iTime, FrameRenderer::Passes::One);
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

void TestLongRun::equalStepsPerTick_data()
{
    QTest::addColumn<double>("iTime");
    QTest::addColumn<bool>("throughFloat"); // the time rounded to single precision first
    QTest::addColumn<bool>("close");

    QTest::newRow("30 days") << 1296000.0 << false << true;
    QTest::newRow("a year") << 15768000.0 << false << true;
    // Single precision holds a year's iTime only to the nearest whole unit, 80 ticks.
    QTest::newRow("a year through a float") << 15768000.0 << true << false;
}

void TestLongRun::equalStepsPerTick()
{
    QFETCH(double, iTime);
    QFETCH(bool, throughFloat);
    QFETCH(bool, close);

    const QByteArray logoOnly
        = replacedOnce(shipped.fragment, "colour = colour * (1.0 - coverage) + coverage;",
                       "colour = vec3(coverage);");
    const QByteArray referenceLogoOnly
        = replacedOnce(referenceFragment, "colour = colour * (1.0 - a) + a;", "colour = vec3(a);");
    QVERIFY(!logoOnly.isEmpty() && !referenceLogoOnly.isEmpty());

    // Four frames one tick apart. The coverage's centre is not the logo's own centre, and moves
    // a little unevenly with the logo's place among the pixels; the reference's logo at the same
    // time is drawn over the same pixels. So each logo must lie where the reference's lies, and
    // the reference's must step as the double-precision path does (1.5 pixels, folded at a
    // bounce).
    const int frames = 4;
    QPointF previousReference, previousExpected;
    double worstOffset = 0, worstStep = 0;
    QString steps;
    for (int i = 0; i < frames; ++i) {
        const double time = iTime + i * tick;
        const QImage logo
            = render(shipped.vertex, logoOnly, throughFloat ? double(float(time)) : time);
        const QImage referenceLogo = render(referenceVertex, referenceAt(referenceLogoOnly, time),
                                            time, FrameRenderer::Passes::One);
        QVERIFY(!logo.isNull());
        QVERIFY2(!referenceLogo.isNull(),
                 "the double-precision reference did not build (no GL 4 with doubles?)");
        const QPointF centre = logoCentre(logo);
        const QPointF reference = logoCentre(referenceLogo);
        const QPointF expected = expectedLogoCentre(time, frameSize);
        const QPointF offset = centre - reference;
        worstOffset = std::max(worstOffset, std::hypot(offset.x(), offset.y()));
        if (i > 0) {
            const QPointF step = reference - previousReference;
            const QPointF error = step - (expected - previousExpected);
            worstStep = std::max(worstStep, std::hypot(error.x(), error.y()));
            steps += QStringLiteral(" (%1, %2)").arg(step.x(), 0, 'f', 3).arg(step.y(), 0, 'f', 3);
        }
        previousReference = reference;
        previousExpected = expected;
    }
    qInfo("iTime %.4f: reference logo steps%s pixels, %.3f pixels from the path's steps at most; "
          "logo %.3f pixels from the reference's at most",
          iTime, qPrintable(steps), worstStep, worstOffset);
    QVERIFY2(worstStep < 0.25, "the reference does not follow the double-precision path");
    QCOMPARE(worstOffset < 0.05, close);
}

QTEST_MAIN(TestLongRun)
#include "tst_longrun.moc"
