#include "processend.h"
#include "runtool.h"
#include "saverdriver.h"
#include "screengrab.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtTest>

// Saver mode of the real program at fractional scale factors: its window covers every device
// pixel of the screen, whatever the factor rounds the screen's logical size to, its frame fills
// the window, and the input rules hold on it. CTest runs this on screens of 1280x720 and 1366x768,
// where the factors' rounding falls short of the screen's edge.
class TestSaverScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void coversEveryDevicePixel_data();
    void coversEveryDevicePixel();
};

namespace {
// A desktop of a colour that the animation never shows over a whole row, so that a strip of it
// left uncovered stands out.
constexpr QRgb desktop = 0x00ff01;

double desktopShare(const QImage &picture)
{
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) & 0xffffff) == desktop;
    return double(count) / (qint64(picture.width()) * picture.height());
}
} // namespace

void TestSaverScale::initTestCase()
{
    QVERIFY(
        !runTool(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#00ff01")})
             .isNull());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(desktopShare(grabDesktop(QRect(QPoint(0, 0), screen))), 1.0);
}

void TestSaverScale::coversEveryDevicePixel_data()
{
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("ending"); // a key, a click or the twelfth mouse move
    QTest::newRow("1.25, a key") << QStringLiteral("1.25") << QStringLiteral("key");
    QTest::newRow("1.75, a click") << QStringLiteral("1.75") << QStringLiteral("click");
    QTest::newRow("2.5, twelve moves") << QStringLiteral("2.5") << QStringLiteral("moves");
}

void TestSaverScale::coversEveryDevicePixel()
{
    QFETCH(QString, factor);
    QFETCH(QString, ending);
    // This process runs unscaled: its screen is in device pixels.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    qputenv("QT_SCALE_FACTOR", factor.toLatin1());
    SaverDriver saver;
    const bool started = saver.start(1);
    qunsetenv("QT_SCALE_FACTOR");
    QVERIFY(started);

    // No strip of the desktop shows: the window reaches past the screen's last pixel, if at all,
    // by a device pixel or two, which the screen cuts off.
    const QRect window = saver.geometry(saver.windows().constFirst());
    QCOMPARE(window.topLeft(), QPoint(0, 0));
    QVERIFY2(window.width() >= screen.width() && window.width() <= screen.width() + 3
                 && window.height() >= screen.height() && window.height() <= screen.height() + 3,
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(window.width())
                            .arg(window.height())
                            .arg(screen.width())
                            .arg(screen.height())));

    // The picture reaches the screen's last column and last row.
    const QRect lastColumn(screen.width() - 1, 0, 1, screen.height());
    const QRect lastRow(0, screen.height() - 1, screen.width(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(desktopShare(grabDesktop(lastColumn)) == 0.0
                                 && desktopShare(grabDesktop(lastRow)) == 0.0,
                             20000);

    // The frame S copies is the whole window's, in device pixels.
    QVERIFY(saver.copyFrame());
    QImage frame;
    QVERIFY(frame.loadFromData(saver.waitForClipboardPng(), "PNG"));
    QCOMPARE(frame.size(), window.size());

    // The input rules hold on the window: S left it running; eleven moves do too, and a key, a
    // click or the twelfth move ends it, with 0.
    if (ending == QLatin1String("key")) {
        QVERIFY(saver.xdotool({QStringLiteral("key"), QStringLiteral("x")}));
    } else if (ending == QLatin1String("click")) {
        QVERIFY(saver.xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    } else {
        for (int move = 1; move <= 11; ++move)
            QVERIFY2(saver.move(20 * move, 10 * move),
                     qPrintable(QStringLiteral("the saver ended at move %1").arg(move)));
        QVERIFY(
            saver.xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("7")}));
    }
    QVERIFY(saver.waitForExit());
    QCOMPARE(saver.howEnded(), endedWith(0));
}

QTEST_MAIN(TestSaverScale)

#include "tst_saverscale.moc"
