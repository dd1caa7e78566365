#include "glsupport.h"
#include "qtdvd.h"
#include "screengrab.h"

#include <QSet>
#include <QtTest>

// The surface format the animation's windows take when the toolkit's default cannot present: the
// next of the formats tried, in order, is taken, and on the 16-bit display this runs on
// (LUMBO_SCREEN_DEPTH=16) it draws the animation into a window for real. Which formats present is
// the display's and the GL's to say; here some are refused on purpose, as a display or GL would
// refuse them, so that each fallback is reached.
class TestGlSupport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fallsBack_data();
    void fallsBack();

private:
    QSurfaceFormat toolkitDefault;
};

namespace {

constexpr int drawTimeoutMs = 20000;

struct Colour
{
    int red;
    int green;
    int blue;
    int alpha;
};

} // namespace

Q_DECLARE_METATYPE(Colour)

void TestGlSupport::initTestCase()
{
    toolkitDefault = QSurfaceFormat::defaultFormat();
    QVERIFY2(presentsInWindow(toolkitDefault), "no GL that draws into a window here");
}

void TestGlSupport::cleanup()
{
    QSurfaceFormat::setDefaultFormat(toolkitDefault);
}

void TestGlSupport::fallsBack_data()
{
    // The formats refused, by their red size (-1: the toolkit's default, which asks for none).
    QTest::addColumn<QList<int>>("refusedReds");
    QTest::addColumn<bool>("found");
    QTest::addColumn<Colour>("colour"); // of the format taken, where a fallback is taken

    QTest::newRow("the default presents") << QList<int>{} << true << Colour{-1, -1, -1, -1};
    QTest::newRow("the default refused: 8-bit colour without alpha")
        << QList<int>{-1} << true << Colour{8, 8, 8, 0};
    QTest::newRow("the default and 8-bit colour refused: 16-bit colour")
        << QList<int>{-1, 8} << true << Colour{5, 6, 5, 0};
    QTest::newRow("nothing presents") << QList<int>{-1, 8, 5} << false << Colour{};
}

void TestGlSupport::fallsBack()
{
    QFETCH(QList<int>, refusedReds);
    QFETCH(bool, found);
    QFETCH(Colour, colour);

    const QSet<int> refused(refusedReds.cbegin(), refusedReds.cend());
    const std::optional<QSurfaceFormat> format
        = presentableFormat([&](const QSurfaceFormat &candidate) {
              return !refused.contains(candidate.redBufferSize()) && presentsInWindow(candidate);
          });
    QCOMPARE(format.has_value(), found);
    if (!found)
        return;
    QCOMPARE(format->redBufferSize(), colour.red);
    QCOMPARE(format->greenBufferSize(), colour.green);
    QCOMPARE(format->blueBufferSize(), colour.blue);
    QCOMPARE(format->alphaBufferSize(), colour.alpha);
    // Nothing else of the default is given up.
    QCOMPARE(format->depthBufferSize(), toolkitDefault.depthBufferSize());
    QCOMPARE(format->samples(), toolkitDefault.samples());
    QCOMPARE(format->version(), toolkitDefault.version());
    QCOMPARE(format->profile(), toolkitDefault.profile());

    // The window drawn in it shows the animation on the screen: more than one colour.
    QSurfaceFormat::setDefaultFormat(*format);
    QtDvd window;
    const QRect place(40, 40, 160, 120);
    window.setGeometry(place);
    QSignalSpy frames(&window, &QOpenGLWindow::frameSwapped);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, drawTimeoutMs);
    const auto colours = [&] {
        const QImage shown = grabDesktop(place);
        QSet<QRgb> seen;
        for (int y = 0; y < shown.height(); y += 4)
            for (int x = 0; x < shown.width(); x += 4)
                seen.insert(shown.pixel(x, y));
        return seen.size();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(colours() > 16, qPrintable(QString::number(colours())),
                              drawTimeoutMs);
}

QTEST_MAIN(TestGlSupport)
#include "tst_glsupport.moc"
