#include "leavingwindows.h"
#include "otherclient.h"
#include "processend.h"
#include "runtool.h"
#include "saverdriver.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using Rects = QList<QRect>;
using Inputs = QList<QStringList>;

// The desktop changing under the saver, one step after the other. The saver starts on the first
// monitor alone.
struct DesktopStep
{
    QStringList xrandr;
    Rects screens;
};

const QList<DesktopStep> desktopSteps = {
    {{"--output", "DUMMY1", "--off"}, {{0, 0, 800, 600}}},
    {{"--output", "DUMMY1", "--mode", "640x480", "--right-of", "DUMMY0"},
     {{0, 0, 800, 600}, {800, 0, 640, 480}}},
    {{"--output", "DUMMY0", "--mode", "640x480"}, {{0, 0, 640, 480}, {800, 0, 640, 480}}},
    {{"--output", "DUMMY1", "--off"}, {{0, 0, 640, 480}}},
    // Larger than the first monitor has ever been: a window of an old size would leave a strip.
    {{"--output", "DUMMY0", "--mode", "1024x576"}, {{0, 0, 1024, 576}}},
};

// The two outputs as a burst of changes leaves them, changed at random as a desk changes:
// docking, a KVM switch, monitors waking one after the other. At least one output is on between
// two changes; both go off only within one change, and come back in it.
class RandomDesktop
{
public:
    explicit RandomDesktop(quint32 seed)
        : random(seed)
    { }

    // One change, as the xrandr calls that make it; the last one sets the new layout.
    QList<QStringList> change()
    {
        switch (random.bounded(5)) {
        case 0: // an output off, or the one that is off on again
            if (outputs[0].on && outputs[1].on)
                outputs[random.bounded(2)].on = false;
            else
                outputs[0].on = outputs[1].on = true;
            break;
        case 1: { // another mode on an output that is on
            Output &output = outputs[onOutput()];
            output.mode = output.mode == QSize(800, 600) ? QSize(640, 480) : QSize(800, 600);
            break;
        }
        case 2: // the outputs swap places
            left = 1 - left;
            break;
        case 3: // the other output becomes the primary one
            primary = 1 - primary;
            break;
        case 4: // every output off, then back as it was
            return {{"--output", "DUMMY0", "--off", "--output", "DUMMY1", "--off"}, layout()};
        }
        return {layout()};
    }

    // The screens the layout makes, from left to right.
    Rects screens() const
    {
        Rects rects;
        int x = 0;
        for (const int index : {left, 1 - left}) {
            if (outputs[index].on) {
                rects << QRect(QPoint(x, 0), outputs[index].mode);
                x += outputs[index].mode.width();
            }
        }
        return rects;
    }

private:
    struct Output
    {
        QString name;
        bool on = true;
        QSize mode;
    };

    int onOutput() const { return outputs[primary].on ? primary : 1 - primary; }

    // Both outputs in one call, the left one at the origin and the other just right of it.
    QStringList layout() const
    {
        QStringList arguments;
        int x = 0;
        for (const int index : {left, 1 - left}) {
            const Output &output = outputs[index];
            arguments << "--output" << output.name;
            if (!output.on) {
                arguments << "--off";
                continue;
            }
            arguments << "--mode"
                      << QStringLiteral("%1x%2").arg(output.mode.width()).arg(output.mode.height())
                      << "--pos" << QStringLiteral("%1x0").arg(x);
            if (index == onOutput())
                arguments << "--primary";
            x += output.mode.width();
        }
        return arguments;
    }

    QRandomGenerator random;
    Output outputs[2] = {{"DUMMY0", true, {800, 600}}, {"DUMMY1", true, {640, 480}}};
    int left = 0;
    int primary = 0;
};

} // namespace

// Saver mode on a desktop of two screens side by side: 800x600 at 0,0 and 640x480 at 800,0
// (tests/with-two-screens.sh), and on that desktop as it changes under the saver.
class TestTwoScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneWindowPerScreen();
    void followsScreens_data();
    void followsScreens();
    void focusTaken_data();
    void focusTaken();
    void screensChangingUnderThePointer();
    void userMovesCountAtOnce_data();
    void userMovesCountAtOnce();
    void systemMoveWhileANewScreensWindowIsMade();
    void newScreensWindowCountsTheUsersMovesOnly();
    void windowsLeaveTogether();
    void burstsOfChanges();

private:
    bool send(SaverDriver &saver, const Inputs &inputs);
    bool moves(SaverDriver &saver, int count, const QPoint &from);

    // Made for a test that needs it, gone with its window after each test.
    std::unique_ptr<OtherClient> other;
};

// How soon the saver's windows must be off the screen after the key that ends it, on a busy
// machine: the key waits for the frame being drawn, then every window goes at once.
constexpr int windowsGoneTimeoutMs = 5000;
// The saver takes a move that comes within a quarter of a second of the server's news of a change
// of the screens for the system's own; a user's move made on purpose comes after that.
constexpr int afterScreenNewsMs = 400;

// Both monitors on, in the layout the display started with.
void TestTwoScreens::init()
{
    QVERIFY(restoreTwoScreens());
}

void TestTwoScreens::cleanup()
{
    // A key held down by a test must not stay down for the next one.
    runTool("xdotool", {"keyup", "alt"});
    other.reset();
}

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
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// xdotool's arguments, with "other" standing for another client's window, "root" for the root
// window and "saver0", "saver1" for the saver's windows.
bool TestTwoScreens::send(SaverDriver &saver, const Inputs &inputs)
{
    // Shown only where a test needs it: it would stand in the way of clicks on the saver.
    QString otherWindow;
    if (std::any_of(inputs.begin(), inputs.end(),
                    [](const QStringList &input) { return input.contains("other"); })) {
        other = std::make_unique<OtherClient>();
        if (!other->isOpen())
            return false;
        otherWindow = QString::number(other->createWindow(QRect(300, 200, 200, 100)));
    }
    const QString rootWindow = QString::number(OtherClient().root());
    for (QStringList input : inputs) {
        input.replaceInStrings(QRegularExpression("^other$"), otherWindow);
        input.replaceInStrings(QRegularExpression("^root$"), rootWindow);
        for (int i = 0; i < saver.windows().size(); ++i)
            input.replaceInStrings(QRegularExpression(QStringLiteral("^saver%1$").arg(i)),
                                   saver.windows().at(i));
        if (!saver.xdotool(input)) {
            qWarning("xdotool %s failed", qPrintable(input.join(' ')));
            return false;
        }
    }
    return true;
}

// After each step of desktopSteps every screen has a window of exactly its rectangle, and a click
// on any of them ends the saver: windows made for new screens take input like the first ones. The
// saver moves the keyboard focus on when a window goes, so that a key ends it wherever the
// focus went.
void TestTwoScreens::followsScreens_data()
{
    QTest::addColumn<int>("steps"); // of desktopSteps after the start
    QTest::addColumn<Inputs>("ending");

    const auto clickAt = [](int x, int y) {
        return Inputs{{"mousemove", QString::number(x), QString::number(y), "click", "1"}};
    };
    QTest::newRow("second switched on, click on it") << 1 << clickAt(1120, 240);
    QTest::newRow("second switched on, click on the first") << 1 << clickAt(400, 300);
    QTest::newRow("first's mode changed, click on it") << 2 << clickAt(630, 470);
    QTest::newRow("first's mode changed, click on the second") << 2 << clickAt(810, 10);
    QTest::newRow("second switched off, click on the first") << 3 << clickAt(320, 240);
    // The saver takes the focus back from the other client, then the key reaches it.
    QTest::newRow("second switched off, a key after another client took the focus")
        << 3 << Inputs{{"windowfocus", "other"}, {"sleep", "0.5"}, {"key", "a"}};
    QTest::newRow("first grown, click on its new part") << 4 << clickAt(1000, 560);
}

void TestTwoScreens::followsScreens()
{
    QFETCH(int, steps);
    QFETCH(Inputs, ending);

    QVERIFY(xrandr(desktopSteps.first().xrandr));
    SaverDriver saver;
    QVERIFY(saver.start(1));
    QVERIFY(saver.waitForWindows(desktopSteps.first().screens));
    for (int step = 1; step <= steps; ++step) {
        QVERIFY2(xrandr(desktopSteps[step].xrandr), qPrintable(QString::number(step)));
        QVERIFY2(saver.waitForWindows(desktopSteps[step].screens),
                 qPrintable(QStringLiteral("after step %1").arg(step)));
    }

    QVERIFY(send(saver, ending));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// The saver keeps the keyboard focus on its windows itself: wherever another client or the
// server puts the focus the ordinary way, the saver takes it back and runs on, and a key still
// ends it.
void TestTwoScreens::focusTaken_data()
{
    QTest::addColumn<Inputs>("inputs");

    QTest::newRow("another client's window takes it") << Inputs{{"windowfocus", "--sync", "other"}};
    QTest::newRow("it moves between the saver's windows")
        << Inputs{{"windowfocus", "--sync", "saver1"},
                  {"windowfocus", "--sync", "saver0"},
                  {"windowfocus", "--sync", "saver1"}};
    QTest::newRow("another client takes it, then gives it back") << Inputs{
        {"windowfocus", "--sync", "other", "sleep", "0.65", "windowfocus", "--sync", "saver0"}};
    // As when every output goes off and comes back, and the windows that held the focus went
    // with them: the server hands it to the root window, nobody's.
    QTest::newRow("it falls to the root window") << Inputs{{"windowfocus", "root"}};
    // Or to the server's PointerRoot (window 1), whatever window is under the pointer: nobody's
    // either.
    QTest::newRow("it falls to PointerRoot") << Inputs{{"windowfocus", "1"}};
    QTest::newRow("it falls to the root window, then another client takes it")
        << Inputs{{"windowfocus", "root", "sleep", "2", "windowfocus", "--sync", "other"}};
}

void TestTwoScreens::focusTaken()
{
    QFETCH(Inputs, inputs);

    SaverDriver saver;
    QVERIFY(saver.start(2));
    QVERIFY(saver.copyFrame());
    QVERIFY(send(saver, inputs));
    // Well over the time that the library and the saver wait before they call the focus lost.
    QTest::qWait(3000);
    QVERIFY2(saver.sync(), "the saver ended");
    QVERIFY(saver.xdotool({"key", "q"}));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// The server keeps the pointer on an output that is on: switching the one under it off, or
// shrinking it, moves the pointer, and the window under it gets that as a mouse move. Those moves
// are the system's, not the user's, and never end the saver, however many rounds of changes come;
// a key still does.
void TestTwoScreens::screensChangingUnderThePointer()
{
    const QList<QStringList> round = {
        {"--output", "DUMMY1", "--off"},
        {"--output", "DUMMY1", "--mode", "640x480", "--right-of", "DUMMY0"},
        {"--output", "DUMMY0", "--mode", "640x480"},
        {"--output", "DUMMY0", "--mode", "800x600"},
    };
    constexpr int rounds = 20;

    SaverDriver saver;
    QVERIFY(saver.start(2));
    QVERIFY(saver.copyFrame());
    // On the second monitor, near the first one's right edge: every change moves the pointer.
    QVERIFY(saver.move(1000, 300));
    for (int i = 0; i < rounds; ++i) {
        for (const QStringList &change : round)
            QVERIFY2(xrandr(change), qPrintable(QStringLiteral("round %1").arg(i + 1)));
        QVERIFY2(saver.isRunning(), qPrintable(QStringLiteral("ended in round %1").arg(i + 1)));
    }
    QVERIFY(saver.waitForWindows({{0, 0, 800, 600}, {800, 0, 640, 480}}));
    // Everything the changes sent has been handled, and the saver still runs.
    QVERIFY2(saver.sync(), "the saver ended");

    QVERIFY(saver.xdotool({"key", "x"}));
    QVERIFY2(saver.waitForExit(), "a key did not end the saver");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// Every kind of motion a person makes counts: relative as a mouse makes it, absolute as a tablet,
// a remote-desktop server or a software KVM switch makes it. A move counts at once, as it is made:
// a change of the screens right after the twelfth does not take it back.
void TestTwoScreens::userMovesCountAtOnce_data()
{
    QTest::addColumn<bool>("relative");
    QTest::newRow("relative motion (mousemove_relative)") << true;
    QTest::newRow("absolute motion (mousemove X Y)") << false;
}

void TestTwoScreens::userMovesCountAtOnce()
{
    QFETCH(bool, relative);

    // On the first monitor, away from anything that the change below moves.
    QVERIFY(!runTool("xdotool", {"mousemove", "100", "100"}).isNull());
    SaverDriver saver;
    QVERIFY(saver.start(2));
    QVERIFY(saver.copyFrame());
    const auto moveArguments = [relative](int move) {
        return relative ? QStringList{"mousemove_relative", "--", "7", "5"}
                        : QStringList{"mousemove", QString::number(100 + 7 * move),
                                      QString::number(100 + 5 * move)};
    };
    for (int move = 1; move <= 11; ++move) {
        QVERIFY2(saver.xdotool(moveArguments(move)) && saver.sync(),
                 qPrintable(QStringLiteral("move %1").arg(move)));
    }
    QVERIFY2(saver.isRunning(), "eleven moves ended the saver");

    QVERIFY(saver.xdotool(moveArguments(12)));
    QVERIFY(xrandr({"--output", "DUMMY1", "--off"}));
    QVERIFY2(saver.waitForExit(), "the twelfth move did not end the saver");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// `count` absolute moves, one after the other, each handled before the next, starting at `from`.
bool TestTwoScreens::moves(SaverDriver &saver, int count, const QPoint &from)
{
    for (int move = 0; move < count; ++move) {
        if (!saver.move(from.x() + 7 * move, from.y() + 5 * move)) {
            qWarning("move %d of %d was not handled", move + 1, count);
            return false;
        }
    }
    return true;
}

// A second monitor that shows the same picture as the first (both at 0,0) comes on while the
// first one shrinks to its size: the server moves the pointer onto what is left of the first one,
// while the saver is busy making the new monitor's window. That move, handled after the window is
// made, is the system's all the same: after the user's eleven, it leaves the saver running, and
// the user's next move ends it.
void TestTwoScreens::systemMoveWhileANewScreensWindowIsMade()
{
    QVERIFY(xrandr({"--output", "DUMMY1", "--off"}));
    QVERIFY(!runTool("xdotool", {"mousemove", "620", "420"}).isNull());
    SaverDriver saver;
    QVERIFY(saver.start(1));
    QVERIFY(saver.copyFrame());
    // Eleven moves, the last to 690,470: outside the 640x480 that the first monitor shrinks to.
    QVERIFY(moves(saver, 11, {620, 420}));

    QVERIFY(xrandr({"--output", "DUMMY1", "--mode", "640x480", "--pos", "0x0", "--output", "DUMMY0",
                    "--mode", "640x480"}));
    QVERIFY(saver.waitForWindows({{0, 0, 640, 480}, {0, 0, 640, 480}}));
    QVERIFY2(saver.sync(), "the system's move ended the saver");

    // The first monitor's window alone again, at its old size, under the pointer.
    QVERIFY(xrandr({"--output", "DUMMY1", "--off", "--output", "DUMMY0", "--mode", "800x600"}));
    QVERIFY(saver.waitForWindows({{0, 0, 800, 600}}));
    QVERIFY2(saver.sync(), "the saver ended");
    QTest::qWait(afterScreenNewsMs);
    QVERIFY(saver.xdotool({"mousemove", "700", "500"}));
    QVERIFY2(saver.waitForExit(), "the user's twelfth move did not end the saver");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// The window of a monitor that has just come on (the second, showing the same picture as the
// first) lies above the first one's: it counts the user's moves from its start, and not the one
// the server makes when the first monitor shrinks under the pointer.
void TestTwoScreens::newScreensWindowCountsTheUsersMovesOnly()
{
    QVERIFY(xrandr({"--output", "DUMMY1", "--off"}));
    SaverDriver saver;
    QVERIFY(saver.start(1));
    QVERIFY(saver.copyFrame());
    QVERIFY(xrandr({"--output", "DUMMY1", "--mode", "640x480", "--pos", "0x0"}));
    QVERIFY(saver.waitForWindows({{0, 0, 800, 600}, {0, 0, 640, 480}}));
    QTest::qWait(afterScreenNewsMs);

    // Eleven on the new window, one on the first one's part beyond it.
    QVERIFY(moves(saver, 11, {100, 100}));
    QVERIFY(saver.move(700, 500));
    // The pointer goes onto the new window, moved by the server.
    QVERIFY(xrandr({"--output", "DUMMY0", "--mode", "640x480"}));
    QVERIFY(saver.waitForWindows({{0, 0, 640, 480}, {0, 0, 640, 480}}));
    QVERIFY2(saver.sync(), "the system's move ended the saver");

    QTest::qWait(afterScreenNewsMs);
    QVERIFY(saver.xdotool({"mousemove", "300", "300"}));
    QVERIFY2(saver.waitForExit(), "the user's twelfth move on the new window did not end it");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// The key that ends the saver takes both windows off the screen within a moment, before either
// is taken down: no screen shows a window of the saver while the other's goes.
void TestTwoScreens::windowsLeaveTogether()
{
    SaverDriver saver;
    QVERIFY(saver.start(2));
    LeavingWindows leaving;
    QCOMPARE(leaving.watchWindowsCovering({{0, 0, 800, 600}, {800, 0, 640, 480}}), 2);

    QVERIFY(saver.xdotool({"key", "a"}));
    QVERIFY2(leaving.waitUntilAllUnmapped(windowsGoneTimeoutMs),
             "the saver's windows stayed on the screen");
    qInfo("both windows off the screen %lld ms after the key", leaving.allUnmappedAfterMs());
    QVERIFY2(!leaving.destroyedWhileOthersShowed(),
             "a window was taken down while another still showed");
    QVERIFY(saver.waitForExit());
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// Bursts of changes, all outputs off and back among them, as a docking station or a KVM switch
// makes them. The saver's windows are remade when the outputs come back; until one of them takes
// the focus, X's focus is on the root window: nobody's, and no reason to end. After every burst
// each screen has its window, and in the end a key still reaches the saver and ends it. The seed
// is fixed so that a failure can be run again; LUMBO_BURST_SEED and LUMBO_BURST_ROUNDS try others.
void TestTwoScreens::burstsOfChanges()
{
    const quint32 seed = qEnvironmentVariableIsSet("LUMBO_BURST_SEED")
        ? quint32(qEnvironmentVariableIntValue("LUMBO_BURST_SEED"))
        : 1;
    const int rounds = qEnvironmentVariableIsSet("LUMBO_BURST_ROUNDS")
        ? qEnvironmentVariableIntValue("LUMBO_BURST_ROUNDS")
        : 40;
    constexpr int changesPerRound = 5;
    qInfo("seed %u, %d rounds of %d changes", seed, rounds, changesPerRound);

    RandomDesktop desktop(seed);
    SaverDriver saver;
    QVERIFY(saver.start(2));
    QVERIFY(saver.copyFrame());
    for (int round = 1; round <= rounds; ++round) {
        const QString where = QStringLiteral("round %1").arg(round);
        for (int i = 0; i < changesPerRound; ++i) {
            for (const QStringList &call : desktop.change())
                QVERIFY2(xrandr(call), qPrintable(where + ": xrandr " + call.join(' ')));
        }
        QVERIFY2(saver.waitForWindows(desktop.screens()), qPrintable(where));
    }
    // Everything the changes sent has been handled, and the saver still runs.
    QVERIFY2(saver.sync(), "the saver ended");

    QVERIFY(saver.xdotool({"key", "x"}));
    QVERIFY2(saver.waitForExit(), "a key did not end the saver");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

QTEST_GUILESS_MAIN(TestTwoScreens)
#include "tst_twoscreens.moc"
