#include "saverdriver.h"

#include <QImage>
#include <QtTest>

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
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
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
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
}

void TestSaver::copyFrame_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("S") << "s";
    QTest::newRow("Shift+S") << "shift+s";
    QTest::newRow("Ctrl+S") << "ctrl+s";
    QTest::newRow("Shift+Ctrl+S") << "shift+ctrl+s";
}

// The key puts the frame on the clipboard, as an image of the window's size, and the saver
// goes on.
void TestSaver::copyFrame()
{
    QFETCH(QString, key);

    SaverDriver saver;
    QVERIFY(saver.start(1));
    const QRect window = saver.geometry(saver.windows().constFirst());
    QVERIFY(!window.isEmpty());

    QVERIFY(saver.xdotool({"key", key}));
    QByteArray png;
    QTRY_VERIFY_WITH_TIMEOUT(!(png = saver.clipboardPng()).isEmpty(), 30000);
    const QImage frame = QImage::fromData(png, "PNG");
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.size(), window.size());

    // Still running: the saver itself answers for the clipboard, and a key that is not S ends it.
    QVERIFY(saver.sync());
    QVERIFY(saver.isRunning());
    QVERIFY(saver.xdotool({"key", "Escape"}));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSaver)
#include "tst_saver.moc"
