#include "otherclient.h"
#include "processend.h"
#include "refusedstart.h"
#include "runtool.h"
#include "saverdriver.h"
#include "screengrab.h"
#include "waituntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Another program's windows are this colour, which the animation never draws exactly: a pixel
// of it on the screen is a pixel of theirs.
constexpr QRgb theirColour = qRgb(255, 0, 255);
constexpr char theirColourName[] = "#ff00ff";
// The two screens of tests/with-two-screens.sh.
const QRect wholeDesktop(0, 0, 1440, 600);
const QList<QRect> screens = {{0, 0, 800, 600}, {800, 0, 640, 480}};

int pixelsOf(QRgb colour, const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            count += (line[x] & 0xffffff) == (colour & 0xffffff);
    }
    return count;
}

// The share of the rectangle's pixels that are as they were in `before`.
double shareUnchanged(const QImage &before, const QImage &after, const QRect &area)
{
    int same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            same += before.pixel(x, y) == after.pixel(x, y);
    }
    return double(same) / (area.width() * area.height());
}

// A user's desktop session on the test's display, made of Debian's own programs: a message bus,
// a home with the programs' settings, a window manager and what comes with it. Everything it
// started ends with it.
class Session
{
public:
    Session()
    {
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        QDir(home.path()).mkpath("run");
        QFile::setPermissions(home.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto bus = std::make_unique<QProcess>();
        bus->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (bus->waitForReadyRead(10000))
            environment.insert("DBUS_SESSION_BUS_ADDRESS", bus->readLine().trimmed());
        programs.push_back(std::move(bus));
    }

    ~Session()
    {
        // The last started goes first: a panel before its window manager, both before the bus.
        for (auto program = programs.rbegin(); program != programs.rend(); ++program) {
            (*program)->terminate();
            if (!(*program)->waitForFinished(3000)) {
                (*program)->kill();
                (*program)->waitForFinished(3000);
            }
        }
    }

    bool isReady() const { return environment.contains("DBUS_SESSION_BUS_ADDRESS"); }

    // A settings file under the home, with "@HOME" standing for the home's path.
    void writeFile(const QString &path, QByteArray content)
    {
        content.replace("@HOME", home.path().toUtf8());
        QFile file(home.filePath(path));
        QDir().mkpath(QFileInfo(file).path());
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    QString path(const QString &name) const { return home.filePath(name); }

    bool start(QStringList command)
    {
        command.replaceInStrings("@HOME", home.path());
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->setStandardOutputFile(QProcess::nullDevice());
        program->start(command.takeFirst(), command);
        const bool started = program->waitForStarted(10000);
        if (!started)
            qWarning("%s did not start", qPrintable(program->program()));
        programs.push_back(std::move(program));
        return started;
    }

    // Runs a program of the session to its end, as a user's command would.
    bool run(const QStringList &command) const
    {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(command.first(), command.mid(1));
        return program.waitForFinished(10000) && howEnded(program) == endedWith(0);
    }

    // Window managers say that they run by a property on the root window, which one that has
    // just ended may leave behind: it is taken away before the next one starts.
    static void forgetWindowManager()
    {
        runTool("xprop", {"-root", "-remove", "_NET_SUPPORTING_WM_CHECK"});
    }
    static bool waitForWindowManager()
    {
        return waitUntil(
            [] {
                return runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"})
                    .contains("window id");
            },
            20000);
    }

    // A shown window of the class, once there is one.
    static QString waitForWindow(const QString &windowClass)
    {
        QString found;
        waitUntil(
            [&] {
                found = QString::fromLatin1(
                            runTool("xdotool", {"search", "--onlyvisible", "--class", windowClass}))
                            .section('\n', 0, 0);
                return !found.isEmpty();
            },
            20000);
        return found;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

private:
    QTemporaryDir home;
    std::vector<std::unique_ptr<QProcess>> programs;
};

// The desktops people run, each as Debian sets it up, with what makes the saver's life hard.
struct Desktop
{
    QStringList windowManager;
    // Settings files under the home.
    QMap<QString, QByteArray> files;
    // A panel of the desktop's, and its window class.
    QStringList panel;
    QString panelClass;
};

const QMap<QString, Desktop> desktops = {
    {"openbox", {{"openbox"}, {}, {}, {}}},
    // i3 asks for a configuration of its own at its first start; this one is as small as it gets.
    {"i3", {{"i3", "-c", "@HOME/i3.conf"}, {{"i3.conf", "# i3 config file (v4)\n"}}, {}, {}}},
    // The strictest focus stealing prevention: a window that was not asked for by the user does not
    // come in front, nor get the keyboard. Compositing off: llvmpipe would pay for it twice.
    {"kwin_x11, focus stealing prevention Extreme",
     {{"kwin_x11"},
      {{".config/kwinrc",
        "[Windows]\nFocusStealingPreventionLevel=4\n"
        "[Compositing]\nEnabled=false\n"}},
      {},
      {}}},
    {"xfwm4 with xfce4-panel", {{"xfwm4"}, {}, {"xfce4-panel"}, "xfce4-panel"}},
};

enum class Ending { Key, Click, TwelfthMove };

} // namespace

Q_DECLARE_METATYPE(Ending)

// Saver mode under the window managers, panels and notifications of the desktops people run, on
// two screens: it covers every pixel above whatever was in front, keeps the keyboard focus so
// that nothing reaches the program behind it, and keeps to its ending rules.
class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void aboveTheDesktop_data();
    void aboveTheDesktop();
    void nothingShowsAbove_data();
    void nothingShowsAbove();
    void aWindowFightingForTheTop();
    void holdFollowsTheWindows();
    void keyboardHeldElsewhere();
    void popupsOnOneScreen();
    void aGrabEndsIt_data();
    void aGrabEndsIt();

private:
    // Starts the desktop's window manager and its panel in the session.
    bool startDesktop(Session &session, const Desktop &desktop);
    // A terminal of another program's colour, in front with the keyboard, that keeps what is typed
    // into it in the file.
    QString startTerminal(Session &session, const QString &typedFile);
};

void TestDesktops::init()
{
    QVERIFY(restoreTwoScreens());
}

bool TestDesktops::startDesktop(Session &session, const Desktop &desktop)
{
    for (auto file = desktop.files.begin(); file != desktop.files.end(); ++file)
        session.writeFile(file.key(), file.value());
    Session::forgetWindowManager();
    if (!session.isReady() || !session.start(desktop.windowManager)
        || !Session::waitForWindowManager()) {
        qWarning("the window manager did not start");
        return false;
    }
    if (!desktop.panel.isEmpty()
        && (!session.start(desktop.panel)
            || Session::waitForWindow(desktop.panelClass).isEmpty())) {
        qWarning("the panel did not show");
        return false;
    }
    return true;
}

QString TestDesktops::startTerminal(Session &session, const QString &typedFile)
{
    const QString colour = QString::fromLatin1(theirColourName);
    if (!session.start({"xterm", "-bg", colour, "-fg", colour, "-geometry", "60x15+40+60", "-e",
                        "sh", "-c", "stty -icanon -echo; exec cat > '" + typedFile + "'"})) {
        return {};
    }
    const QString terminal = Session::waitForWindow("xterm");
    if (terminal.isEmpty())
        return {};
    // As the user would: a click on it, which every window manager takes as the user's wish, and
    // again while a window manager busy with its start pays no heed.
    const bool focused = waitUntil(
        [&] {
            runTool("xdotool", {"windowactivate", terminal});
            runTool("xdotool", {"mousemove", "--window", terminal, "20", "20", "click", "1"});
            QThread::msleep(200);
            return runTool("xdotool", {"getwindowfocus"}).trimmed() == terminal.toLatin1();
        },
        15000);
    return focused ? terminal : QString();
}

void TestDesktops::aboveTheDesktop_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<Ending>("ending");

    for (const QString desktop : {"openbox", "i3"}) {
        QTest::addRow("%s, a key", qPrintable(desktop)) << desktop << Ending::Key;
        QTest::addRow("%s, a click", qPrintable(desktop)) << desktop << Ending::Click;
        QTest::addRow("%s, the twelfth move", qPrintable(desktop))
            << desktop << Ending::TwelfthMove;
    }
    QTest::newRow("kwin_x11 at Extreme, a key")
        << QString("kwin_x11, focus stealing prevention Extreme") << Ending::Key;
    QTest::newRow("xfwm4 with xfce4-panel, a key")
        << QString("xfwm4 with xfce4-panel") << Ending::Key;
}

// The saver is started by an idle hook, its own process, while a terminal has the focus in front:
// it covers both screens whole, panel and terminal included, and the input that ends it never
// reaches the terminal.
void TestDesktops::aboveTheDesktop()
{
    QFETCH(QString, desktop);
    QFETCH(Ending, ending);

    Session session;
    QVERIFY(startDesktop(session, desktops.value(desktop)));
    const QString typed = session.path("typed");
    const QString terminal = startTerminal(session, typed);
    QVERIFY2(!terminal.isEmpty(), "the terminal did not get the focus");
    const QImage before = grabDesktop(wholeDesktop);
    QRect panel;
    if (!desktops.value(desktop).panelClass.isEmpty()) {
        const QString panelWindow = Session::waitForWindow(desktops.value(desktop).panelClass);
        SaverDriver probe;
        panel = probe.geometry(panelWindow);
    }

    SaverDriver saver;
    QVERIFY(saver.start(2, SaverDriver::Await::Windows));
    QVERIFY(saver.waitForWindows(screens));
    // Both screens show the animation and nothing else.
    QImage shown;
    QVERIFY2(
        waitUntil(
            [&] {
                shown = grabDesktop(wholeDesktop);
                return pixelsOf(theirColour, shown) == 0;
            },
            5000),
        qPrintable(
            QStringLiteral("%1 pixels of the terminal show").arg(pixelsOf(theirColour, shown))));
    if (!panel.isEmpty()) {
        QVERIFY2(
            shareUnchanged(before, shown, panel) < 0.05,
            qPrintable(
                QStringLiteral("%1 of the panel shows").arg(shareUnchanged(before, shown, panel))));
    }

    // When the window manager hands the focus back to the terminal, the saver takes it back at
    // once, and what the user types then goes to the saver.
    // Without --sync: the saver may take the focus back before xdotool would see it given.
    QVERIFY(saver.xdotool({"windowfocus", terminal}));
    QByteArray focus;
    QVERIFY2(waitUntil(
                 [&] {
                     focus = runTool("xdotool", {"getwindowfocus"}).trimmed();
                     return saver.windows().contains(QString::fromLatin1(focus));
                 },
                 2000),
             qPrintable("the focus stays on " + focus));
    switch (ending) {
    case Ending::Key:
        QVERIFY(saver.xdotool({"key", "q"}));
        break;
    case Ending::Click:
        QVERIFY(saver.xdotool({"mousemove", "100", "100", "click", "1"}));
        break;
    case Ending::TwelfthMove:
        // S copies a frame and goes on; it reaches nobody else either.
        QVERIFY(saver.copyFrame());
        for (int i = 0; i < 11; ++i)
            QVERIFY2(saver.move(100 + 10 * i, 300), qPrintable(QString::number(i + 1)));
        QVERIFY2(saver.isRunning(), "eleven moves ended the saver");
        QVERIFY(saver.xdotool({"mousemove", "300", "400"}));
        break;
    }
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
    // The terminal got nothing of what was typed.
    QTest::qWait(300);
    QFile typedText(typed);
    QVERIFY(typedText.open(QIODevice::ReadOnly));
    QCOMPARE(typedText.readAll(), QByteArray());
}

void TestDesktops::nothingShowsAbove_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a notification") << QString("notification");
    QTest::newRow("a window that bypasses the window manager") << QString("override-redirect");
}

// Five seconds after the saver started, a notification pops up, or another program maps a window
// of its own above everything: within a second no pixel of it shows, and the saver goes on.
void TestDesktops::nothingShowsAbove()
{
    QFETCH(QString, what);

    Session session;
    QVERIFY(startDesktop(session, desktops.value("openbox")));
    OtherClient other;
    QVERIFY(other.isOpen());
    if (what == "notification") {
        const QByteArray colour = theirColourName;
        session.writeFile(".config/dunst/dunstrc",
                          "[global]\nfont = Monospace 20\nwidth = 400\nheight = 200\n"
                          "origin = top-right\noffset = 10x10\nframe_width = 0\n"
                          "[urgency_normal]\nbackground = \""
                              + colour + "\"\nforeground = \"" + colour + "\"\ntimeout = 60\n");
        QVERIFY(session.start({"dunst"}));
    }

    SaverDriver saver;
    QVERIFY(saver.start(2));
    QTest::qWait(5000);
    if (what == "notification")
        QVERIFY(session.run({"notify-send", "A message", "for the user"}));
    else
        other.createWindowAbove(QRect(200, 150, 400, 300), theirColour);

    QImage shown;
    QVERIFY2(waitUntil(
                 [&] {
                     shown = grabDesktop(wholeDesktop);
                     return pixelsOf(theirColour, shown) == 0;
                 },
                 1000),
             qPrintable(QStringLiteral("%1 pixels of it show").arg(pixelsOf(theirColour, shown))));
    // It stays below.
    QTest::qWait(1000);
    QCOMPARE(pixelsOf(theirColour, grabDesktop(wholeDesktop)), 0);
    QVERIFY2(saver.isRunning(), "the saver ended");
    QVERIFY(saver.xdotool({"key", "q"}));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// Another program's window that raises itself again and again: the saver stays on top without a
// fight at full speed, at most ten rises a second.
void TestDesktops::aWindowFightingForTheTop()
{
    SaverDriver saver;
    QVERIFY(saver.start(2));
    OtherClient other;
    QVERIFY(other.isOpen());
    const xcb_window_t fighter = other.createWindowAbove(QRect(200, 150, 400, 300), theirColour);
    other.watchWindow(saver.windows().first().toUInt());

    const int seconds = 2;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        other.raise(fighter);
        QThread::msleep(5);
    }
    const int rises = other.takeConfigureCount();
    QVERIFY2(rises >= 1, "the saver never rose above the window");
    QVERIFY2(rises <= seconds * 10 + 5, qPrintable(QStringLiteral("%1 rises").arg(rises)));
    QVERIFY2(saver.isRunning(), "the saver ended");
    QVERIFY(saver.xdotool({"key", "q"}));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
}

// The saver keeps the keyboard focus on one of its windows; when that window's screen goes, the
// focus moves to a window that is left, and another program taking it gets it taken back, so keys
// still reach the saver.
void TestDesktops::holdFollowsTheWindows()
{
    SaverDriver saver;
    QVERIFY(saver.start(2));
    QVERIFY(xrandr({"--output", "DUMMY0", "--off"}));
    // The server moves the screen that is left to the origin.
    QVERIFY(saver.waitForWindows({QRect(QPoint(0, 0), screens.at(1).size())}));
    OtherClient other;
    QVERIFY(other.isOpen());
    const xcb_window_t otherWindow = other.createWindow(QRect(900, 100, 200, 100));
    // Without --sync: the saver may take the focus back before xdotool would see it given.
    QVERIFY(saver.xdotool({"windowfocus", QString::number(otherWindow)}));
    // Longer than the saver would wait before ending for the focus, were it relying on it.
    QTest::qWait(2000);
    QVERIFY2(saver.isRunning(), "the focus going to another program ended the saver");
    QVERIFY(saver.xdotool({"key", "q"}));
    QVERIFY2(saver.waitForExit(), "the key did not reach the saver");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

// Another program holds the keyboard when the saver starts, as an open menu or a desktop's
// overview does: the saver does not show, says so in one line and ends with exit code 3 within a
// second, and the holder keeps the keyboard.
void TestDesktops::keyboardHeldElsewhere()
{
    OtherClient other;
    QVERIFY(other.isOpen());
    const xcb_window_t menu = other.createWindow(QRect(300, 200, 200, 100), theirColour);
    QVERIFY(other.grabKeyboard(menu));
    other.watchDesktop();

    const QString problem = refusedStartProblem("Lumbo3: another program holds the keyboard");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(other.takeMappedOnDesktop().size(), 0);
    // Asking left the keyboard where it was.
    other.ungrabKeyboard();
    QVERIFY(other.grabKeyboard(menu));
    other.ungrabKeyboard();
}

// On one screen, a window mapped above the saver is covered again; one mapped a fifth of a second
// after the saver last rose, as the next popup of a program that opens them one after another,
// within three tenths of a second.
void TestDesktops::popupsOnOneScreen()
{
    QVERIFY(xrandr({"--output", "DUMMY1", "--off"}));
    SaverDriver saver;
    QVERIFY(saver.start(1));
    OtherClient other;
    QVERIFY(other.isOpen());
    const QRect screen(QPoint(0, 0), screens.at(0).size());
    other.watchWindow(saver.windows().first().toUInt());

    // Covered is what the screen shows: a configure of the saver's window may also come from
    // its settling on the one screen left.
    const auto waitForCover = [&](int timeoutMs) {
        return waitUntil([&] { return pixelsOf(theirColour, grabDesktop(screen)) == 0; },
                         timeoutMs);
    };
    other.createWindowAbove(QRect(200, 150, 300, 200), theirColour);
    QVERIFY2(waitForCover(1000), "the first popup was not covered");
    QThread::msleep(200);
    QElapsedTimer clock;
    clock.start();
    other.createWindowAbove(QRect(100, 100, 300, 200), theirColour);
    QVERIFY2(waitForCover(300),
             qPrintable(
                 QStringLiteral("the second popup was not covered in %1 ms").arg(clock.elapsed())));
    QVERIFY2(saver.isRunning(), "the saver ended");
    QVERIFY(saver.xdotool({"key", "q"}));
    QVERIFY2(saver.waitForExit(), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
}

void TestDesktops::aGrabEndsIt_data()
{
    QTest::addColumn<bool>("mapsAWindow");
    // As i3lock and xsecurelock do.
    QTest::newRow("a lock maps its window over the saver, then grabs 50 ms later") << true;
    // As a window manager's key binding, or a lock that shows nothing (xtrlock nearly so).
    QTest::newRow("another client grabs on the root window, mapping nothing") << false;
}

// Another client grabs the keyboard while the saver shows: the saver ends with 0 and no line,
// and never rises over the window mapped for it.
void TestDesktops::aGrabEndsIt()
{
    QFETCH(bool, mapsAWindow);

    SaverDriver saver;
    saver.keepStandardError();
    QVERIFY(saver.start(2));
    OtherClient lock;
    QVERIFY(lock.isOpen());
    lock.watchWindow(saver.windows().first().toUInt());
    xcb_window_t window = lock.root();
    if (mapsAWindow) {
        window = lock.createWindowAbove(wholeDesktop, theirColour);
        QThread::msleep(50);
    }
    QVERIFY(lock.grabKeyboard(window));
    QVERIFY2(saver.waitForExit(3000), "the saver is still running");
    QCOMPARE(saver.howEnded(), endedWith(0));
    QCOMPARE(saver.saverLines(), QByteArrayList());
    QCOMPARE(lock.takeConfigureCount(), 0);
    lock.ungrabKeyboard();
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
