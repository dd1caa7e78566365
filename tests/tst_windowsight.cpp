// Windows that nobody can see draw nothing, and draw on from where the animation would be once
// they can be seen again. The saver's windows and the preview, in this process, with the test's
// stand-in shaders, on the two-screen display (tests/with-two-screens.sh): 800x600 at 0,0 and
// 640x480 at 800,0. Frames are counted as the window draws them.
#include "frameprobe.h"
#include "hosthandle.h"
#include "otherclient.h"
#include "qtdvd.h"
#include "runtool.h"
#include "windowroles.h"

#include <QtTest>

#include <memory>

namespace {

// Long enough for a busy machine; each window is looked at four times a second.
constexpr int changeTimeoutMs = 10000;
// A frame asked for just before the hold may still be drawn; after that, nothing.
constexpr int strayFrameMs = 500;
constexpr int unseenMs = 1500;

enum class Kind { SaverWindow, Preview };

// How a window is put out of sight, and back.
enum class Unseen {
    Unmapped,
    FullyCovered,
    PartlyCovered, // not out of sight at all
    OutputOff,
    // The output turned off with the screen's size kept: the window stays inside the screen,
    // mapped and uncovered, and only the server's word on its outputs tells that nothing shows it.
    OutputOffScreenKept,
    MovedOffOutputs,
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Unseen)

class TestWindowSight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void holdsUnseen_data();
    void holdsUnseen();

private:
    // Puts the window (the saver window itself, or the preview's host) out of sight or back.
    void setUnseen(Unseen how, bool unseen, xcb_window_t window, const QRect &geometry);

    // The host of a preview, a window that covers ours, and the hand that unmaps and moves
    // windows.
    OtherClient other;
    QVector<xcb_window_t> windows; // the other client's, gone after each test
    xcb_window_t cover = 0;
};

void TestWindowSight::initTestCase()
{
    QVERIFY2(other.isOpen(), "no X display");
}

// Both outputs on, in the layout the display started with.
void TestWindowSight::init()
{
    QVERIFY(restoreTwoScreens());
}

void TestWindowSight::cleanup()
{
    // Qt's requests that take away the test's windows go out before a host takes its child.
    QCoreApplication::processEvents();
    for (xcb_window_t window : qAsConst(windows))
        other.destroy(window);
    windows.clear();
    cover = 0;
}

void TestWindowSight::setUnseen(Unseen how, bool unseen, xcb_window_t window, const QRect &geometry)
{
    switch (how) {
    case Unseen::Unmapped:
        other.setMapped(window, !unseen);
        break;
    case Unseen::FullyCovered:
    case Unseen::PartlyCovered:
        if (unseen) {
            const QRect part = how == Unseen::FullyCovered
                ? geometry.adjusted(-10, -10, 10, 10)
                : QRect(geometry.topLeft(), geometry.size() / 2);
            cover = other.createWindowAbove(part);
            windows.append(cover);
        } else {
            windows.removeOne(cover);
            other.destroy(cover);
        }
        break;
    case Unseen::OutputOff:
        QVERIFY(unseen
                    ? xrandr({"--output", "DUMMY1", "--off"})
                    : xrandr({"--output", "DUMMY1", "--mode", "640x480", "--right-of", "DUMMY0"}));
        break;
    case Unseen::OutputOffScreenKept:
        QVERIFY(unseen
                    ? xrandr({"--fb", "1440x600", "--output", "DUMMY1", "--off"})
                    : xrandr({"--output", "DUMMY1", "--mode", "640x480", "--right-of", "DUMMY0"}));
        break;
    case Unseen::MovedOffOutputs:
        // Right of the second output, where no output shows anything.
        other.move(window, unseen ? QPoint(1500, 100) : geometry.topLeft());
        break;
    }
}

void TestWindowSight::holdsUnseen_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Unseen>("how");
    QTest::addColumn<QRect>("geometry"); // of the saver window, or of the preview's host
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("fromStart"); // out of sight before the window's first frame

    const QRect first(100, 100, 320, 240);
    const QRect second(900, 100, 320, 240);
    QTest::newRow("saver window unmapped")
        << Kind::SaverWindow << Unseen::Unmapped << first << true << false;
    QTest::newRow("preview, host unmapped")
        << Kind::Preview << Unseen::Unmapped << first << true << false;
    QTest::newRow("saver window fully covered")
        << Kind::SaverWindow << Unseen::FullyCovered << first << true << false;
    QTest::newRow("preview, host fully covered")
        << Kind::Preview << Unseen::FullyCovered << first << true << false;
    QTest::newRow("saver window partly covered")
        << Kind::SaverWindow << Unseen::PartlyCovered << first << false << false;
    QTest::newRow("saver window, its output turned off")
        << Kind::SaverWindow << Unseen::OutputOff << second << true << false;
    QTest::newRow("preview, host's output turned off")
        << Kind::Preview << Unseen::OutputOff << second << true << false;
    QTest::newRow("saver window, its output turned off, the screen's size kept")
        << Kind::SaverWindow << Unseen::OutputOffScreenKept << second << true << false;
    QTest::newRow("preview, host's output turned off, the screen's size kept")
        << Kind::Preview << Unseen::OutputOffScreenKept << second << true << false;
    QTest::newRow("preview, host moved off every output")
        << Kind::Preview << Unseen::MovedOffOutputs << first << true << false;
    QTest::newRow("saver window on the first output, the second turned off")
        << Kind::SaverWindow << Unseen::OutputOff << first << false << false;
    // Unseen from the start, before the first frame: nothing drawn but what the system asks for
    // when the window first shows, until it can be seen.
    QTest::newRow("saver window, its output off from the start, the screen's size kept")
        << Kind::SaverWindow << Unseen::OutputOffScreenKept << second << true << true;
    QTest::newRow("preview, host's output off from the start, the screen's size kept")
        << Kind::Preview << Unseen::OutputOffScreenKept << second << true << true;
    QTest::newRow("preview, host unmapped from the start")
        << Kind::Preview << Unseen::Unmapped << first << true << true;
}

// The window draws; out of sight it stops drawing within a moment; back in sight it draws again,
// and its first frame shows the animation at the time it has reached meanwhile.
void TestWindowSight::holdsUnseen()
{
    QFETCH(Kind, kind);
    QFETCH(Unseen, how);
    QFETCH(QRect, geometry);
    QFETCH(bool, held);
    QFETCH(bool, fromStart);

    xcb_window_t host = 0;
    if (kind == Kind::Preview) {
        host = other.createWindow(geometry);
        windows.append(host);
    }
    if (fromStart) {
        setUnseen(how, true, host, geometry);
        // The news of the change reaches this process before the window shows, as it would long
        // before a window made later.
        QTest::qWait(strayFrameMs);
    }

    QElapsedTimer sinceBefore;
    sinceBefore.start();
    std::unique_ptr<QtDvd> window;
    QVector<ProbedFrame> *frames = nullptr;
    xcb_window_t changed = 0; // the window that goes out of sight
    if (kind == Kind::SaverWindow) {
        auto saver = std::make_unique<FrameProbe<QtDvd>>(sinceBefore, nullptr);
        giveRoles(saver.get(), WindowRoles::saverCover());
        saver->setGeometry(geometry);
        saver->show();
        frames = &saver->frames;
        changed = xcb_window_t(saver->winId());
        window = std::move(saver);
    } else {
        auto preview = std::make_unique<FrameProbe<QtDvd>>(sinceBefore, nullptr);
        QVERIFY(giveRoles(preview.get(), WindowRoles::inHost(HostHandle(QString::number(host)))));
        preview->show();
        frames = &preview->frames;
        changed = host;
        window = std::move(preview);
    }
    if (fromStart) {
        // Only the frames the system asks for as the window first shows (an exposure or two).
        QTRY_VERIFY_WITH_TIMEOUT(window->framesHeld(), changeTimeoutMs);
        QTest::qWait(strayFrameMs);
        const int whileUnseen = frames->size();
        QTest::qWait(unseenMs);
        QCOMPARE(frames->size(), whileUnseen);
        QVERIFY2(whileUnseen <= 3, qPrintable(QString::number(whileUnseen)));
        setUnseen(how, false, changed, geometry);
        QTRY_VERIFY_WITH_TIMEOUT(!window->framesHeld(), changeTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(frames->size() >= 5, changeTimeoutMs);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(frames->size() >= 5, changeTimeoutMs);

    setUnseen(how, true, changed, geometry);
    if (!held) {
        const int before = frames->size();
        QTest::qWait(unseenMs);
        QVERIFY(!window->framesHeld());
        QVERIFY2(frames->size() > before + 5, qPrintable(QString::number(frames->size() - before)));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(window->framesHeld(), changeTimeoutMs);
    QTest::qWait(strayFrameMs);
    const int whileUnseen = frames->size();
    QTest::qWait(unseenMs);
    QCOMPARE(frames->size(), whileUnseen);

    setUnseen(how, false, changed, geometry);
    QTRY_VERIFY_WITH_TIMEOUT(!window->framesHeld(), changeTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(frames->size() >= whileUnseen + 3, changeTimeoutMs);
    // The clock ran on while nothing was drawn: the first frame after is at the time it would
    // have shown, not where the last one before stopped.
    const ProbedFrame &resumed = frames->at(whileUnseen);
    const qint64 shownMs = qRound64(double(resumed.iTime) * 2000.0);
    QVERIFY2(shownMs >= resumed.atLeastMs - 1 && shownMs <= resumed.atMostMs + 1,
             qPrintable(QStringLiteral("iTime %1 ms, clock between %2 and %3 ms")
                            .arg(shownMs)
                            .arg(resumed.atLeastMs)
                            .arg(resumed.atMostMs)));
    QVERIFY(frames->at(whileUnseen).atLeastMs - frames->at(whileUnseen - 1).atMostMs >= unseenMs);
}

QTEST_MAIN(TestWindowSight)
#include "tst_windowsight.moc"
