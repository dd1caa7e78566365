// Lumbo3.scr itself, as scripts/build-windows.sh makes it, copied alone into the system folder of
// a fresh wine prefix and run there on this test's private virtual display: it needs no library
// beside it, saver mode shows the animation and ends as it should, the settings dialog, and
// preview mode inside real Win32 hosts. What only a Windows program can see
// (window parents and styles, the clipboard) is checked by saverprobe.exe in the same wine prefix.
// One wine prefix serves the whole run; it is made at the start and removed at the end.

#include "leavingwindows.h"
#include "processend.h"
#include "wineprefix.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include <cstdio>

namespace {

const QString saverProgram = QStringLiteral(LUMBO_WINDOWS_PROGRAM);
const QString probeProgram = QStringLiteral(LUMBO_SAVER_PROBE);

// A start under wine on a busy machine takes seconds, and the first picture more.
constexpr int showTimeoutMs = 90000;
constexpr int exitTimeoutMs = 15000;
constexpr int toolTimeoutMs = 20000;
// Time given to the saver to react wrongly (end early) before checking that it did not.
constexpr int settleMs = 2500;
// How soon the saver's windows must be off the screen after the key that ends it, on a busy
// machine: the key waits for the frame being drawn, then every window goes at once.
constexpr int windowsGoneTimeoutMs = 5000;

// Where a user puts a saver by hand: the system folder, with nothing of ours beside it.
const QString installedSaver = QStringLiteral("C:\\windows\\system32\\Lumbo3.scr");

// The whole virtual screen as it shows now.
QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The share of pixels, in percent, whose colour differs between the two by more than a step.
double differingPercent(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 100.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = qMax(qAbs(qRed(rowA[x]) - qRed(rowB[x])),
                               qMax(qAbs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                    qAbs(qBlue(rowA[x]) - qBlue(rowB[x]))));
            if (d > 8)
                ++differing;
        }
    }
    return 100.0 * double(differing) / (double(a.width()) * a.height());
}

// The mean difference per colour channel, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += qAbs(qRed(rowA[x]) - qRed(rowB[x])) + qAbs(qGreen(rowA[x]) - qGreen(rowB[x]))
                + qAbs(qBlue(rowA[x]) - qBlue(rowB[x]));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

// How coloured the picture is: the mean spread between a pixel's strongest and weakest channel.
double meanChroma(const QImage &image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            sum += qMax(qRed(p), qMax(qGreen(p), qBlue(p)))
                - qMin(qRed(p), qMin(qGreen(p), qBlue(p)));
        }
    }
    return double(sum) / (double(image.width()) * image.height());
}

// The share of pixels, in percent, that are not (nearly) black: the empty virtual screen is black.
double litPercent(const QImage &image)
{
    qint64 lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qMax(qRed(row[x]), qMax(qGreen(row[x]), qBlue(row[x]))) > 24)
                ++lit;
        }
    }
    return 100.0 * double(lit) / (double(image.width()) * image.height());
}

// The settings dialog on the black screen: the box around its light-grey face.
QRect dialogArea(const QImage &screen)
{
    QRect box;
    for (int y = 0; y < screen.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = row[x];
            if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The push buttons in the bottom quarter of the dialog, left to right, as the long dark
// horizontal edges of their frames: the bottom edge of every button (the default button has a
// dark top edge as well). Text and the blue underline of the link make no such runs. Each button
// is given as its bottom edge.
bool isFace(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}

bool isFrameGrey(QRgb p)
{
    const int high = qMax(qRed(p), qMax(qGreen(p), qBlue(p)));
    const int low = qMin(qRed(p), qMin(qGreen(p), qBlue(p)));
    return high < 120 && high - low < 10;
}

QVector<QRect> dialogButtons(const QImage &screen, const QRect &dialog)
{
    QVector<QRect> buttons;
    for (int y = dialog.top() + dialog.height() * 3 / 4; y <= dialog.bottom(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        int start = -1;
        for (int x = dialog.left(); x <= dialog.right() + 1; ++x) {
            const bool dark = x <= dialog.right() && isFrameGrey(row[x]);
            if (dark && start < 0)
                start = x;
            if (!dark && start >= 0) {
                // Between the dialog's light face on both sides, and no wider than a button:
                // the dark rows of the live preview are neither.
                const int length = x - start;
                if (length >= 40 && length <= 160 && start > 0 && isFace(row[start - 1])
                    && x < screen.width() && isFace(row[x])) {
                    const QRect edge(start, y, x - start, 1);
                    auto same = std::find_if(buttons.begin(), buttons.end(), [&](const QRect &b) {
                        return qAbs(b.left() - edge.left()) <= 3 && edge.top() - b.top() < 40;
                    });
                    if (same != buttons.end())
                        *same = edge; // a lower edge of the same button
                    else
                        buttons.append(edge);
                }
                start = -1;
            }
        }
    }
    std::sort(buttons.begin(), buttons.end(),
              [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    return buttons;
}

} // namespace

class TestWinSaver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void importsOnlySystemLibraries();
    void saverDrawsCopiesAndEndsOnKey();
    void saverEndings_data();
    void saverEndings();
    void systemMovesNeverCount_data();
    void systemMovesNeverCount();
    void windowsLeaveTogether();
    void displayStates_data();
    void displayStates();
    void settingsDialog_data();
    void settingsDialog();
    void alwaysOnTopStaysBelow_data();
    void alwaysOnTopStaysBelow();
    void previewInHost_data();
    void previewInHost();
    void previewRefusesHandle_data();
    void previewRefusesHandle();

private:
    void startSaver(const QStringList &arguments);
    void waitForAnimation();
    void expectEnd(const char *what);
    void expectRunning(const char *what);
    bool xdotool(const QStringList &arguments);

    WinePrefix wine;
    QStringList freshSystemFiles; // lower-cased, as Windows compares file names
    QProcess saver;
    QTemporaryDir workDir;
};

void TestWinSaver::initTestCase()
{
    QVERIFY2(QFileInfo(saverProgram).isFile(), qPrintable(saverProgram));
    QVERIFY2(QFileInfo(probeProgram).isFile(), qPrintable(probeProgram));
    QVERIFY(workDir.isValid());
    QString error;
    QElapsedTimer booting;
    booting.start();
    QVERIFY2(wine.create(&error), qPrintable(error));
    qInfo("wine prefix made in %lld ms", booting.elapsed());

    const QDir system(wine.systemFolder());
    for (const QString &name : system.entryList(QDir::Files))
        freshSystemFiles.append(name.toLower());
    QVERIFY2(!freshSystemFiles.isEmpty(), qPrintable(system.path()));
    QVERIFY(QFile::copy(saverProgram, system.filePath(QStringLiteral("Lumbo3.scr"))));
}

// Every library the program loads is one that every Windows has: a fresh prefix's system folder
// holds it. Qt or the compiler's runtime would have to come along, and a saver is one file.
void TestWinSaver::importsOnlySystemLibraries()
{
    QProcess objdump;
    objdump.start(QStringLiteral("x86_64-w64-mingw32-objdump"),
                  {QStringLiteral("-p"), saverProgram});
    QVERIFY(objdump.waitForFinished(toolTimeoutMs));
    QCOMPARE(objdump.exitCode(), 0);
    QStringList imported;
    for (const QByteArray &line : objdump.readAllStandardOutput().split('\n')) {
        if (line.startsWith("\tDLL Name: "))
            imported.append(QString::fromLatin1(line.mid(11).trimmed()));
    }
    qInfo("imports %s", qPrintable(imported.join(QLatin1Char(' '))));
    QVERIFY(imported.contains(QStringLiteral("KERNEL32.dll"), Qt::CaseInsensitive));
    QStringList missing;
    for (const QString &library : imported) {
        if (!freshSystemFiles.contains(library.toLower()))
            missing.append(library);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestWinSaver::cleanup()
{
    if (saver.state() != QProcess::NotRunning) {
        saver.kill();
        saver.waitForFinished(10000);
    }
}

bool TestWinSaver::xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(toolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished(5000);
        return false;
    }
    return howEnded(tool) == endedWith(0);
}

void TestWinSaver::startSaver(const QStringList &arguments)
{
    wine.start(saver, installedSaver, arguments);
    QVERIFY2(saver.waitForStarted(toolTimeoutMs), "wine did not start");
}

// Until the saver covers the screen and its picture moves: two grabs a second apart differ.
void TestWinSaver::waitForAnimation()
{
    QDeadlineTimer deadline(showTimeoutMs);
    QImage previous;
    while (!deadline.hasExpired()) {
        QVERIFY2(saver.state() == QProcess::Running, saver.readAllStandardError().constData());
        const QImage screen = grabScreen();
        if (litPercent(screen) > 30.0 && !previous.isNull() && litPercent(previous) > 30.0) {
            const double changed = differingPercent(previous, screen);
            if (changed > 2.0) {
                qInfo("the picture changed in %.1f%% of its pixels within a second", changed);
                return;
            }
        }
        previous = screen;
        QTest::qWait(1000);
    }
    QFAIL("the saver showed no moving picture in time");
}

void TestWinSaver::expectEnd(const char *what)
{
    QElapsedTimer took;
    took.start();
    QVERIFY2(saver.waitForFinished(exitTimeoutMs), what);
    qInfo("%s: ended %lld ms later", what, took.elapsed());
    QCOMPARE(howEnded(saver), endedWith(0));
}

void TestWinSaver::expectRunning(const char *what)
{
    QVERIFY2(!saver.waitForFinished(settleMs), what);
}

// The animation on the screen, S copies the frame that shows without ending the saver, and any
// other key ends it with 0.
void TestWinSaver::saverDrawsCopiesAndEndsOnKey()
{
    startSaver({QStringLiteral("/s")});
    waitForAnimation();
    if (QTest::currentTestFailed())
        return;

    // The screen from just before the key until well after the saver has handled it.
    QVector<QImage> screens{grabScreen()};
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("s")}));
    QElapsedTimer sinceKey;
    sinceKey.start();
    while (sinceKey.elapsed() < 2000) {
        QTest::qWait(100);
        screens.append(grabScreen());
    }
    expectRunning("S ended the saver");

    const QString copy = workDir.filePath(QStringLiteral("copy.bmp"));
    int exitCode = -1;
    QByteArray output;
    QString error;
    QVERIFY2(wine.runWindows(probeProgram, {QStringLiteral("clipboard"), windowsPath(copy)},
                             &exitCode, &output, &error),
             qPrintable(error));
    QVERIFY2(exitCode == 0, output.constData());
    QImage copied(copy);
    QVERIFY2(!copied.isNull(), "the clipboard's image cannot be read");
    copied = copied.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), screens.first().size());
    // The copy is a frame drawn when the key arrived, so it lies between two frames that showed:
    // it is as close to the nearest of them as the picture moves from one grab to the next. A
    // washed-out or black copy is far from all of them, and one that lost its colours is much
    // less colourful.
    double nearest = 255.0;
    double step = 0.0;
    double screenChroma = 0.0;
    for (int i = 0; i < screens.size(); ++i) {
        nearest = qMin(nearest, meanDifference(copied, screens.at(i)));
        if (i > 0)
            step = qMax(step, meanDifference(screens.at(i - 1), screens.at(i)));
        screenChroma += meanChroma(screens.at(i)) / screens.size();
    }
    const double chroma = meanChroma(copied);
    qInfo("mean difference per channel: copy and the nearest screen %.1f, largest step between "
          "grabs %.1f; colourfulness: copy %.1f, screen %.1f",
          nearest, step, chroma, screenChroma);
    QVERIFY2(nearest <= step + 4.0, "the copied frame is not the picture on the screen");
    QVERIFY2(chroma >= 0.75 * screenChroma && chroma <= 1.33 * screenChroma,
             "the copied frame's colours are not the screen's");

    // How long the picture stays after the key, and how long the process: a figure, not a
    // check (the machine is shared).
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    QElapsedTimer afterKey;
    afterKey.start();
    while (afterKey.elapsed() < exitTimeoutMs && litPercent(grabScreen()) > 5.0)
        QTest::qWait(20);
    qInfo("the saver's picture was gone from the screen %lld ms after the key", afterKey.elapsed());
    expectEnd("a key");
}

void TestWinSaver::displayStates_data()
{
    QTest::addColumn<QString>("state"); // as the system reports it, saverprobe's word for it
    QTest::addColumn<bool>("moving");
    QTest::newRow("off") << QStringLiteral("off") << false;
    // A laptop on battery dims its display: the picture still shows.
    QTest::newRow("dimmed") << QStringLiteral("dimmed") << true;
    QTest::newRow("on") << QStringLiteral("on") << true;
}

// While the system reports the display off, the saver draws nothing: the picture stands still.
// Dimmed or on, the picture moves. When the display comes back on, it moves again.
void TestWinSaver::displayStates()
{
    QFETCH(QString, state);
    QFETCH(bool, moving);
    startSaver({QStringLiteral("/s")});
    waitForAnimation();
    if (QTest::currentTestFailed())
        return;

    auto tellDisplay = [this](const QString &displayState) {
        int exitCode = -1;
        QByteArray output;
        QString error;
        const bool ran = wine.runWindows(probeProgram, {QStringLiteral("display"), displayState},
                                         &exitCode, &output, &error);
        qInfo("%s", output.trimmed().constData());
        return ran && exitCode == 0;
    };
    QVERIFY2(tellDisplay(state), "the saver's windows did not take the notification");
    // A frame under way may still land; after that nothing changes unless the saver draws.
    QTest::qWait(1000);
    const QImage before = grabScreen();
    QTest::qWait(2000);
    const double changed = differingPercent(before, grabScreen());
    qInfo("with the display %s, %.2f%% of the pixels changed in 2 s", qPrintable(state), changed);
    if (moving)
        QVERIFY2(changed > 2.0, "the saver stopped drawing");
    else
        QVERIFY2(changed < 0.1, "the saver went on drawing with the display off");
    expectRunning("the display's state ended the saver");

    QVERIFY2(tellDisplay(QStringLiteral("on")),
             "the saver's windows did not take the notification");
    waitForAnimation();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    expectEnd("a key after the display came back");
}

void TestWinSaver::saverEndings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("a click") << QStringLiteral("click");
    QTest::newRow("the twelfth mouse move") << QStringLiteral("moves");
}

void TestWinSaver::saverEndings()
{
    QFETCH(QString, ending);
    startSaver({QStringLiteral("/S")});
    waitForAnimation();
    if (QTest::currentTestFailed())
        return;

    if (ending == QLatin1String("click")) {
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    } else {
        // One X motion per move, far enough apart in time that none is merged with the next.
        const QSize screen = grabScreen().size();
        for (int move = 1; move <= 12; ++move) {
            if (move == 12)
                expectRunning("eleven mouse moves ended the saver");
            const int x = screen.width() / 4 + move * 23;
            const int y = screen.height() / 3 + move * 17;
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)}));
            if (move < 11)
                QVERIFY2(!saver.waitForFinished(600), qPrintable(QString::number(move)));
        }
    }
    expectEnd(qPrintable(ending));
}

void TestWinSaver::alwaysOnTopStaysBelow_data()
{
    QTest::addColumn<QString>("when"); // saverprobe's word for it
    QTest::newRow("made before the saver started") << QStringLiteral("before");
    QTest::newRow("made while the saver shows") << QStringLiteral("after");
}

// Another program's always-on-top window (a video's picture-in-picture) never shows above the
// saver, whether it was there first or came later, and the saver goes on: the window takes no
// focus.
void TestWinSaver::alwaysOnTopStaysBelow()
{
    QFETCH(QString, when);
    QProcess probe;
    wine.start(probe, probeProgram, {QStringLiteral("ontop"), when, QStringLiteral("8")});
    QVERIFY2(probe.waitForStarted(toolTimeoutMs), "wine did not start the probe");
    QByteArray said;
    const auto waitForReady = [&] {
        QDeadlineTimer deadline(showTimeoutMs);
        while (!said.contains("ready") && !deadline.hasExpired()
               && probe.state() == QProcess::Running) {
            probe.waitForReadyRead(1000);
            said += probe.readAllStandardOutput();
        }
        return said.contains("ready");
    };
    if (when == QLatin1String("before"))
        QVERIFY2(waitForReady(), said.constData());
    startSaver({QStringLiteral("/s")});
    waitForAnimation();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitForReady(), said.constData());

    // The probe's window is magenta, which the animation never draws exactly: within two seconds
    // of its showing none of it shows, and a second later still none.
    const auto itsPixels = [] {
        const QImage screen = grabScreen();
        int count = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x)
                count += (screen.pixel(x, y) & 0xffffff) == 0xff00ff;
        }
        return count;
    };
    QDeadlineTimer belowWithin(2000);
    int shown = itsPixels();
    while (shown > 0 && !belowWithin.hasExpired()) {
        QTest::qWait(100);
        shown = itsPixels();
    }
    QTest::qWait(1000);
    const int shownLater = itsPixels();

    QVERIFY2(probe.waitForFinished(showTimeoutMs), "the probe did not end");
    said += probe.readAllStandardOutput();
    QVERIFY2(shown == 0 && shownLater == 0,
             qPrintable(QStringLiteral("%1 pixels of it show, then %2; the probe: %3")
                            .arg(shown)
                            .arg(shownLater)
                            .arg(QString::fromLocal8Bit(said))));
    QVERIFY2(howEnded(probe) == endedWith(0), said.constData());
    expectRunning("the always-on-top window ended the saver");
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("q")}));
    expectEnd("a key");
}

// The system's own mouse moves, as when the displays change, never count, whether the news of the
// change comes before the move or after it; the user's count at once, relative motion as a mouse
// makes it and absolute motion as remote desktops and software KVM switches make it.
void TestWinSaver::systemMovesNeverCount_data()
{
    QTest::addColumn<bool>("relative");
    QTest::newRow("then relative moves") << true;
    QTest::newRow("then absolute moves") << false;
}

void TestWinSaver::systemMovesNeverCount()
{
    QFETCH(bool, relative);
    startSaver({QStringLiteral("/s")});
    waitForAnimation();
    if (QTest::currentTestFailed())
        return;

    int exitCode = -1;
    QByteArray output;
    QString error;
    QVERIFY2(wine.runWindows(probeProgram, {QStringLiteral("systemmoves"), QStringLiteral("20")},
                             &exitCode, &output, &error),
             qPrintable(error));
    qInfo("%s", output.trimmed().constData());
    QVERIFY2(exitCode == 0, output.constData());
    expectRunning("the system's moves ended the saver");

    // Relative moves start where the pointer is: where the virtual display put it, in the middle.
    const QSize screen = grabScreen().size();
    for (int move = 1; move <= 12; ++move) {
        const QStringList arguments = relative
            ? QStringList{QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                          QStringLiteral("9"), QStringLiteral("-7")}
            : QStringList{QStringLiteral("mousemove"),
                          QString::number(screen.width() / 4 + move * 23),
                          QString::number(screen.height() / 3 + move * 17)};
        if (move == 12)
            expectRunning("eleven mouse moves ended the saver");
        QVERIFY(xdotool(arguments));
        if (move < 11)
            QVERIFY2(!saver.waitForFinished(600), qPrintable(QString::number(move)));
    }
    expectEnd("the twelfth move after the system's");
}

// The key that ends the saver takes its windows off the screen within a moment, all of them
// before any is taken down (on a desktop of several screens: tests/CMakeLists.txt runs this on
// two as well). Wine's windows are X windows, watched from a connection of the test's own.
void TestWinSaver::windowsLeaveTogether()
{
    startSaver({QStringLiteral("/s")});
    waitForAnimation();
    if (QTest::currentTestFailed())
        return;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    LeavingWindows leaving;
    QTRY_COMPARE_WITH_TIMEOUT(leaving.watchWindowsCovering(screens), screens.size(), showTimeoutMs);

    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    QVERIFY2(leaving.waitUntilAllUnmapped(windowsGoneTimeoutMs),
             "the saver's windows stayed on the screen");
    qInfo("%d window(s) off the screen %lld ms after the key", int(screens.size()),
          leaving.allUnmappedAfterMs());
    QVERIFY2(!leaving.destroyedWhileOthersShowed(),
             "a window was taken down while another still showed");
    expectEnd("a key");
}

void TestWinSaver::settingsDialog_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("byOkButton");
    QTest::newRow("/c, Escape") << QStringList{QStringLiteral("/c")} << false;
    QTest::newRow("/c, the OK button") << QStringList{QStringLiteral("/c")} << true;
    QTest::newRow("no argument, Escape") << QStringList() << false;
    QTest::newRow("no argument, the OK button") << QStringList() << true;
    QTest::newRow("/c:HANDLE of no window, Escape")
        << QStringList{QStringLiteral("/c:123456789")} << false;
}

// The dialog shows with its live preview and ends with 0 on Escape and on its OK button, the
// first button of its row.
void TestWinSaver::settingsDialog()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, byOkButton);
    startSaver(arguments);

    QDeadlineTimer deadline(showTimeoutMs);
    QImage screen;
    QRect dialog;
    while (!deadline.hasExpired()) {
        QVERIFY2(saver.state() == QProcess::Running, saver.readAllStandardError().constData());
        screen = grabScreen();
        dialog = dialogArea(screen);
        if (dialog.width() > 200 && dialog.height() > 200)
            break;
        QTest::qWait(1000);
    }
    QVERIFY2(dialog.width() > 200 && dialog.height() > 200, "no dialog showed in time");
    // Give it a moment to finish laying out, then look again.
    QTest::qWait(1000);
    screen = grabScreen();
    dialog = dialogArea(screen);
    // The live preview inside: coloured, moving pixels within the dialog.
    QDeadlineTimer moving(30000);
    double changed = 0;
    while (!moving.hasExpired() && changed <= 1.0) {
        QTest::qWait(1000);
        const QImage next = grabScreen();
        changed = differingPercent(screen.copy(dialog), next.copy(dialog));
        screen = next;
    }
    QVERIFY2(changed > 1.0, "the dialog's preview does not move");

    if (byOkButton) {
        const QVector<QRect> buttons = dialogButtons(screen, dialog);
        QVERIFY2(buttons.size() >= 2,
                 qPrintable(QStringLiteral("%1 buttons found in the dialog").arg(buttons.size())));
        // Inside the first button, above its bottom edge.
        const QPoint ok(buttons.first().center().x(), buttons.first().top() - 10);
        qInfo("clicking the OK button at %d,%d", ok.x(), ok.y());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(ok.x()),
                         QString::number(ok.y()), QStringLiteral("click"), QStringLiteral("1")}));
    } else {
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    }
    expectEnd(byOkButton ? "the OK button" : "Escape");
}

void TestWinSaver::previewInHost_data()
{
    QTest::addColumn<QStringList>("probeArguments"); // the program's path goes in at %1
    QTest::addColumn<QByteArray>("message"); // what the saver must say on standard error
    const QString saver = QStringLiteral("%1");
    QTest::newRow("the preview area of a settings page")
        << QStringList{QStringLiteral("preview"), QStringLiteral("page"), saver} << QByteArray();
    QTest::newRow("the preview area, /p:HANDLE")
        << QStringList{QStringLiteral("preview"), QStringLiteral("page"), saver,
                       QStringLiteral("/p:")}
        << QByteArray();
    QTest::newRow("a top-level window with border and caption")
        << QStringList{QStringLiteral("preview"), QStringLiteral("captioned"), saver}
        << QByteArray();
    QTest::newRow("a preview area larger than what its page shows of it")
        << QStringList{QStringLiteral("preview"), QStringLiteral("clipped"), saver} << QByteArray();
    // SetParent refuses a window on another desktop: the saver says so and ends with 1.
    QTest::newRow("a host that refuses the window")
        << QStringList{QStringLiteral("refused"), saver} << QByteArray("refused the preview");
    // /c:HANDLE: the settings dialog owned by the host's window and centred on it.
    QTest::newRow("settings owned by a window, /c:HANDLE")
        << QStringList{QStringLiteral("settings"), saver} << QByteArray();
}

// saverprobe.exe plays the host and checks the saver's window from the Windows side.
void TestWinSaver::previewInHost()
{
    QFETCH(QStringList, probeArguments);
    QFETCH(QByteArray, message);
    probeArguments.replaceInStrings(QStringLiteral("%1"), installedSaver);
    int failures = -1;
    QByteArray output;
    QString error;
    QVERIFY2(wine.runWindows(probeProgram, probeArguments, &failures, &output, &error),
             qPrintable(error));
    std::fputs(output.constData(), stdout);
    QVERIFY2(failures == 0, "see the FAIL lines above");
    QVERIFY2(output.contains(message), message.constData());
}

void TestWinSaver::previewRefusesHandle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("waitMs"); // the program's own wait for a host before it gives up
    QTest::newRow("missing handle") << QStringList{QStringLiteral("/p")} << 2 << 0;
    QTest::newRow("missing handle after the colon") << QStringList{QStringLiteral("/p:")} << 2 << 0;
    // Malformed: at once, whatever the form.
    QTest::newRow("/p:abc") << QStringList{QStringLiteral("/p:abc")} << 2 << 0;
    QTest::newRow("/p 12x") << QStringList{QStringLiteral("/p"), QStringLiteral("12x")} << 2 << 0;
    QTest::newRow("empty handle") << QStringList{QStringLiteral("/p"), QString()} << 2 << 0;
    QTest::newRow("negative") << QStringList{QStringLiteral("/p:-5")} << 2 << 0;
    QTest::newRow("overflowing") << QStringList{QStringLiteral("/p"),
                                                QStringLiteral("99999999999999999999")}
                                 << 2 << 0;
    // Well formed, but no window has it: after the short wait for a late host.
    QTest::newRow("a handle of no window")
        << QStringList{QStringLiteral("/p"), QStringLiteral("123456789")} << 2 << 3000;
    QTest::newRow("/p:HANDLE of no window")
        << QStringList{QStringLiteral("/p:123456789")} << 2 << 3000;
}

// Each with one line on standard error and its exit code, and within its own start-up time (the
// missing handle's, measured first) plus its wait plus a margin.
void TestWinSaver::previewRefusesHandle()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, waitMs);
    static qint64 startUpMs = -1;

    QElapsedTimer took;
    took.start();
    startSaver(arguments);
    QVERIFY2(saver.waitForFinished(60000), "the preview did not end");
    const qint64 elapsed = took.elapsed();
    const QByteArray message = saver.readAllStandardError();
    qInfo("exit code %d after %lld ms: %s", saver.exitCode(), elapsed,
          message.trimmed().constData());
    QCOMPARE(howEnded(saver), endedWith(exitCode));
    QVERIFY2(message.startsWith("Lumbo3: ") && message.count('\n') == 1,
             "not one line on standard error");
    // The margin is shorter than the old wait of three seconds for a host, which a malformed
    // handle must not get.
    if (startUpMs < 0)
        startUpMs = elapsed;
    else
        QVERIFY2(
            elapsed <= startUpMs + waitMs + 2500,
            qPrintable(
                QStringLiteral("%1 ms, the start alone took %2 ms").arg(elapsed).arg(startUpMs)));
}

// Skipped (77 for ctest) where wine is missing.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    for (const char *command : {"wine", "wineboot", "wineserver", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(command)).isEmpty()) {
            std::printf("skipped: '%s' is not installed (scripts/install-deps.sh --tests)\n",
                        command);
            return 77;
        }
    }
    TestWinSaver test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winsaver.moc"
