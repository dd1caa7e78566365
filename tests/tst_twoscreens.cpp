#include "saverdriver.h"

#include <QtTest>

// Saver mode on a desktop of two screens side by side: 800x600 at 0,0 and 640x480 at 800,0
// (tests/with-two-screens.sh).
class TestTwoScreens : public QObject
{
    Q_OBJECT

private slots:
    void oneWindowPerScreen();
};

void TestTwoScreens::oneWindowPerScreen()
{
    SaverDriver saver;
    QVERIFY(saver.start(2));

    QList<QRect> windows;
    for (const QString &window : saver.windows())
        windows << saver.geometry(window);
    std::sort(windows.begin(), windows.end(),
              [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    QCOMPARE(windows, (QList<QRect>{{0, 0, 800, 600}, {800, 0, 640, 480}}));

    // Each window counts its own moves: six on each, twelve in all, leave the saver running.
    QVERIFY(saver.copyFrame());
    for (int i = 0; i < 6; ++i) {
        QVERIFY2(saver.move(100 + 10 * i, 100), qPrintable(QStringLiteral("left, move %1").arg(i)));
        QVERIFY2(saver.move(900 + 10 * i, 100),
                 qPrintable(QStringLiteral("right, move %1").arg(i)));
    }
    QVERIFY(saver.isRunning());

    // Six more on the right-hand screen make that window's twelfth.
    for (int i = 0; i < 5; ++i)
        QVERIFY2(saver.move(900 + 10 * i, 200),
                 qPrintable(QStringLiteral("right, move %1").arg(i + 7)));
    QVERIFY(saver.xdotool({"mousemove", "1000", "300"}));
    QVERIFY2(saver.waitForExit(), "the twelfth move on one window did not end the saver");
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestTwoScreens)
#include "tst_twoscreens.moc"
