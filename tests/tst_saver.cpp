#include "processend.h"
#include "runtool.h"
#include "saverdriver.h"
#include "screengrab.h"

#include <QImage>
#include <QtTest>

#include <algorithm>

// Saver mode of the real program on one screen, driven by real X input.
class TestSaver : public QObject
{
    Q_OBJECT

private slots:
    void endings_data();
    void endings();
    void elevenMovesAreForgiven();
    void copyFrame_data();
    void copyFrame();
};

using Inputs = QList<QStringList>;

namespace {

// Where the white logo is: the median position of the white pixels, which a few white spots of
// the lit waves cannot move far. An invalid point when nothing is white.
QPoint logoPosition(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QVector<int> xs, ys;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qMin(qMin(qRed(line[x]), qGreen(line[x])), qBlue(line[x])) >= 240) {
                xs.append(x);
                ys.append(y);
            }
        }
    }
    // The logo covers thousands of pixels; a handful of white ones is no logo.
    if (xs.size() < 200)
        return {};
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    return QPoint(xs.at(xs.size() / 2), ys.at(ys.size() / 2));
}

// The mean difference of two pictures of the same size per colour channel, on a grid of cells
// of about 40 pixels: frames of the animation a moment apart stay close there, as the waves'
// movement averages out, while a grey or white picture is far off.
double coarseDifference(const QImage &a, const QImage &b)
{
    const QSize grid(20, 15);
    const auto cells = [&](const QImage &image) {
        return image.convertToFormat(QImage::Format_RGB32)
            .scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage cellsA = cells(a);
    const QImage cellsB = cells(b);
    qint64 total = 0;
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const QRgb pa = cellsA.pixel(x, y);
            const QRgb pb = cellsB.pixel(x, y);
            total += qAbs(qRed(pa) - qRed(pb)) + qAbs(qGreen(pa) - qGreen(pb))
                + qAbs(qBlue(pa) - qBlue(pb));
        }
    }
    return double(total) / (grid.width() * grid.height() * 3);
}

// Empty when `copied` is a frame of the animation shown between the pictures `before` and
// `after` of the window, else what is wrong. The logo moves on between them, so the copied one
// must lie where it went (with some room for a frame more on either side) and the rest must
// look alike. A grey, black or white picture has no logo, and one turned upside down has it
// in the wrong place.
QString frameMismatch(const QImage &copied, const QImage &before, const QImage &after)
{
    const QPoint logo = logoPosition(copied);
    const QPoint logoBefore = logoPosition(before);
    const QPoint logoAfter = logoPosition(after);
    if (logoBefore.isNull() || logoAfter.isNull())
        return QStringLiteral("the window shows no logo");
    if (logo.isNull())
        return QStringLiteral("the copied frame has no logo");
    const int room = 60;
    const QRect path = QRect(logoBefore, logoAfter).normalized().adjusted(-room, -room, room, room);
    if (!path.contains(logo))
        return QStringLiteral("the copied logo at %1,%2 is off its path from %3,%4 to %5,%6")
            .arg(logo.x())
            .arg(logo.y())
            .arg(logoBefore.x())
            .arg(logoBefore.y())
            .arg(logoAfter.x())
            .arg(logoAfter.y());
    // Frames up to a second apart differ by about 30 here; a grey picture by about 95.
    const double difference
        = qMin(coarseDifference(copied, before), coarseDifference(copied, after));
    if (difference > 50)
        return QStringLiteral("the copied frame differs from the window by %1 per channel")
            .arg(difference);
    return {};
}

} // namespace

void TestSaver::endings_data()
{
    QTest::addColumn<Inputs>("inputs");

    QTest::newRow("left click") << Inputs{{"click", "1"}};
    QTest::newRow("right click") << Inputs{{"click", "3"}};
    QTest::newRow("middle click") << Inputs{{"click", "2"}};
    QTest::newRow("Escape") << Inputs{{"key", "Escape"}};
    QTest::newRow("letter a") << Inputs{{"key", "a"}};
    QTest::newRow("Return") << Inputs{{"key", "Return"}};
    QTest::newRow("Shift alone") << Inputs{{"key", "shift"}};
    QTest::newRow("Ctrl alone") << Inputs{{"key", "ctrl"}};
    QTest::newRow("Shift+A") << Inputs{{"key", "shift+a"}};
    QTest::newRow("S, then a click") << Inputs{{"key", "s"}, {"click", "1"}};
}

void TestSaver::endings()
{
    QFETCH(Inputs, inputs);

    SaverDriver saver;
    QVERIFY(saver.start(1));
    for (const QStringList &input : qAsConst(inputs))
        QVERIFY(saver.xdotool(input));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// Moves one to eleven leave the saver running, and so do wheel turns; the twelfth move ends it.
// A move to the spot the pointer is already on is no movement: the library delivers no move
// event for it, so it is not counted.
void TestSaver::elevenMovesAreForgiven()
{
    // Park the pointer away from every spot below, so that the first move is a movement too.
    QVERIFY(!runTool("xdotool", {"mousemove", "123", "45"}).isNull());
    SaverDriver saver;
    QVERIFY(saver.start(1));
    QVERIFY(saver.copyFrame());

    const QList<QPoint> spots = {{10, 10}, {200, 150}, {201, 150}, {400, 300}, {799, 599}, {0, 0},
                                 {0, 1},   {300, 100}, {300, 101}, {301, 101}, {500, 500}};
    for (int i = 0; i < spots.size(); ++i) {
        QVERIFY2(saver.move(spots[i].x(), spots[i].y()),
                 qPrintable(QStringLiteral("the saver ended at move %1").arg(i + 1)));
        if (i % 3 == 0) {
            QVERIFY(saver.move(spots[i].x(), spots[i].y()));
            QVERIFY(saver.move(spots[i].x(), spots[i].y()));
        }
        if (i == 5) {
            QVERIFY(saver.xdotool({"click", "4"}));
            QVERIFY(saver.xdotool({"click", "5"}));
            QVERIFY2(saver.sync(), "a wheel turn ended the saver");
        }
    }
    QCOMPARE(spots.size(), 11);
    QVERIFY(saver.isRunning());

    QVERIFY(saver.xdotool({"mousemove", "100", "100"}));
    QVERIFY2(saver.waitForExit(), "the twelfth move did not end the saver");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

void TestSaver::copyFrame_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("S") << "s";
    QTest::newRow("Shift+S") << "shift+s";
    QTest::newRow("Ctrl+S") << "ctrl+s";
    QTest::newRow("Shift+Ctrl+S") << "shift+ctrl+s";
}

// The key puts the frame on the clipboard, the picture the window shows at that moment, and the
// saver goes on.
void TestSaver::copyFrame()
{
    QFETCH(QString, key);

    SaverDriver saver;
    QVERIFY(saver.start(1));
    const QRect window = saver.geometry(saver.windows().constFirst());
    QVERIFY(!window.isEmpty());

    // The window is mapped before its first frame is drawn: wait for the picture.
    QImage before;
    QDeadlineTimer drawn(30000);
    while (logoPosition(before = grabDesktop(window)).isNull() && !drawn.hasExpired())
        QTest::qWait(100);
    QVERIFY2(!before.isNull(), "the display cannot be read back");

    QVERIFY(saver.xdotool({"key", key}));
    const QByteArray png = saver.waitForClipboardPng();
    const QImage after = grabDesktop(window);
    QVERIFY2(!png.isEmpty(), "the saver put no image on the clipboard");
    const QImage frame = QImage::fromData(png, "PNG");
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.size(), window.size());
    const QString mismatch = frameMismatch(frame, before, after);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Still running: the saver itself answers for the clipboard, and a key that is not S ends it.
    QVERIFY(saver.sync());
    QVERIFY(saver.isRunning());
    QVERIFY(saver.xdotool({"key", "Escape"}));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

QTEST_GUILESS_MAIN(TestSaver)
#include "tst_saver.moc"
