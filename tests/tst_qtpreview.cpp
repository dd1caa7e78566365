// Preview mode against real host windows: the test plays the screen-saver host with plain X
// windows of its own and runs the real executable with "/p <handle>", or as the XScreenSaver
// hack (the link lumbo3 beside it). Only the host that changes its size looks at the picture: to
// see that the preview fills it.
#include "otherclient.h"
#include "processend.h"
#include "screengrab.h"

#include <QtTest>

namespace {

const QString executable = QStringLiteral(LUMBO_EXECUTABLE);
const QString hackLink = QFileInfo(executable).absolutePath() + QStringLiteral("/lumbo3");

// Long enough for a start on a busy machine; the program's own wait for a host is a few seconds.
constexpr int embedTimeoutMs = 30000;
constexpr int exitTimeoutMs = 20000;
// The program's wait for a handle that names no window yet, as README states it.
constexpr qint64 hostWaitMs = 3000;
// The program looks at its host every 100 ms; this leaves room for ten looks.
constexpr qint64 hostGoneNoticedMs = 1000;
// Added to every bound on how long the program takes, for a busy machine.
constexpr qint64 marginMs = 2000;
// Time given to the preview to react wrongly (to input) before checking it did not: many of its
// 100 ms looks at the host and of its 25 ms frames.
constexpr int settleMs = 1500;

} // namespace

class TestQtPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void followsHost_data();
    void followsHost();
    void followsHostSize_data();
    void followsHostSize();
    void ignoresInput();
    void waitsForLateHost();
    void hostGoesEarly_data();
    void hostGoesEarly();
    void refusesHandle_data();
    void refusesHandle();
    void xscreensaverHack_data();
    void xscreensaverHack();

private:
    // The single window the preview put into the host, once it is there and mapped.
    void waitForPreview(xcb_window_t host, QProcess &preview, xcb_window_t *child);
    void endByDestroyingHost(xcb_window_t host, QProcess &preview);

    // The host side: a connection of its own, as another program would have.
    OtherClient display;
    // How long the program takes to start and give up at once, measured just before a row
    // that is bounded by it.
    qint64 startUpMs();

    QVector<xcb_window_t> hosts;
    xcb_window_t liveHost = 0;
    xcb_window_t goneHost = 0;
    xcb_window_t inputOnlyHost = 0;
    QTemporaryDir runtimeDir;
};

void TestQtPreview::initTestCase()
{
    QVERIFY2(display.isOpen(), "no X display");
    QVERIFY(QFileInfo(executable).isExecutable());
    // For the refused handles: a window that stays and must never be adopted, and one that is gone.
    liveHost = display.createWindow(QRect(40, 40, 200, 100));
    goneHost = display.createWindow(QRect(60, 60, 50, 50));
    display.destroy(goneHost);
    inputOnlyHost = display.createInputOnlyWindow(QRect(80, 80, 160, 120));
    display.watchDesktop();
}

// The same program, as far as its start goes, refused by the platform right after loading it:
// no wait, no window, no GL.
qint64 TestQtPreview::startUpMs()
{
    QElapsedTimer clock;
    clock.start();
    QProcess program;
    program.start(executable, {"-display", ":999", "/p"});
    program.waitForFinished(exitTimeoutMs);
    return clock.elapsed();
}

void TestQtPreview::cleanup()
{
    for (xcb_window_t host : qAsConst(hosts))
        display.destroy(host);
    hosts.clear();
}

void TestQtPreview::waitForPreview(xcb_window_t host, QProcess &preview, xcb_window_t *child)
{
    *child = 0;
    QTRY_VERIFY_WITH_TIMEOUT(!display.children(host).isEmpty()
                                 || preview.state() == QProcess::NotRunning,
                             embedTimeoutMs);
    const QVector<xcb_window_t> children = display.children(host);
    QVERIFY2(children.size() == 1, preview.readAllStandardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(display.isViewable(children.first()), embedTimeoutMs);
    *child = children.first();
}

// Destroying the host is how the host ends the preview: the process must notice and exit with 0.
void TestQtPreview::endByDestroyingHost(xcb_window_t host, QProcess &preview)
{
    QCOMPARE(preview.state(), QProcess::Running);
    hosts.removeOne(host);
    QElapsedTimer sinceDestroyed;
    display.destroy(host);
    sinceDestroyed.start();
    QVERIFY(preview.waitForFinished(exitTimeoutMs));
    const qint64 exitMs = sinceDestroyed.elapsed();
    qInfo("preview exited %lld ms after its host was destroyed", exitMs);
    QVERIFY2(exitMs <= hostGoneNoticedMs + marginMs, qPrintable(QString::number(exitMs)));
    QCOMPARE(howEnded(preview), endedWith(0));
}

void TestQtPreview::followsHost_data()
{
    QTest::addColumn<QRect>("hostGeometry");
    QTest::addColumn<QString>("handleText"); // %1 is the host's decimal handle
    QTest::addColumn<QString>("scaleFactor"); // QT_SCALE_FACTOR, or empty
    QTest::addColumn<QSize>("previewSize"); // in device pixels, as the host measures

    QTest::newRow("Windows preview size at the screen origin")
        << QRect(0, 0, 152, 112) << "%1" << QString() << QSize(152, 112);
    // Away from the origin, the preview must still sit at the host's origin, not the screen's.
    QTest::newRow("away from the screen origin")
        << QRect(300, 200, 640, 400) << "%1" << QString() << QSize(640, 400);
    QTest::newRow("white space around the handle")
        << QRect(10, 20, 200, 150) << " %1\t" << QString() << QSize(200, 150);
    QTest::newRow("plus sign") << QRect(700, 500, 333, 222) << "+%1" << QString()
                               << QSize(333, 222);
    // The host's size is in device pixels; at a scale factor the window's size is not.
    QTest::newRow("scale factor 2") << QRect(0, 0, 152, 112) << "%1"
                                    << "2" << QSize(152, 112);
    QTest::newRow("scale factor 2, away from the screen origin")
        << QRect(300, 200, 640, 400) << "%1"
        << "2" << QSize(640, 400);
    QTest::newRow("scale factor 1.5") << QRect(40, 30, 150, 120) << "%1"
                                      << "1.5" << QSize(150, 120);
    // Half a logical pixel cannot be had: the preview covers the host with a pixel to spare.
    QTest::newRow("scale factor 2, odd size") << QRect(700, 500, 333, 221) << "%1"
                                              << "2" << QSize(334, 222);
}

void TestQtPreview::followsHost()
{
    QFETCH(QRect, hostGeometry);
    QFETCH(QString, handleText);
    QFETCH(QString, scaleFactor);
    QFETCH(QSize, previewSize);

    const xcb_window_t host = display.createWindow(hostGeometry);
    hosts.append(host);
    QProcess preview;
    if (!scaleFactor.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", scaleFactor);
        preview.setProcessEnvironment(environment);
    }
    preview.start(executable, {"/p", handleText.arg(host)});

    xcb_window_t child = 0;
    waitForPreview(host, preview, &child);
    QVERIFY(child);
    const QRect filling(QPoint(0, 0), previewSize);
    QTRY_COMPARE_WITH_TIMEOUT(display.geometry(child), filling, embedTimeoutMs);

    endByDestroyingHost(host, preview);
}

void TestQtPreview::followsHostSize_data()
{
    QTest::addColumn<bool>("asHack"); // run as the XScreenSaver hack, in XSCREENSAVER_WINDOW
    QTest::addColumn<QString>("scaleFactor"); // QT_SCALE_FACTOR, or empty
    QTest::addColumn<QList<QSize>>("hostSizes"); // the first at the start, then resized
    QTest::addColumn<QList<QSize>>("previewSizes"); // in device pixels, as the host measures

    const QList<QSize> sizes{{320, 240}, {400, 300}, {200, 150}, {401, 301}};
    QTest::newRow("preview") << false << QString() << sizes << sizes;
    // Half a logical pixel cannot be had: odd sizes are covered with a pixel to spare.
    QTest::newRow("preview, scale factor 2")
        << false << "2" << sizes << QList<QSize>{{320, 240}, {400, 300}, {200, 150}, {402, 302}};
    // At a fractional factor a logical size divided from the host's falls a device pixel short of
    // it now and then (400x300 at 1.75): the preview covers it with a pixel to spare.
    QTest::newRow("preview, scale factor 1.75")
        << false << "1.75" << sizes << QList<QSize>{{320, 240}, {401, 301}, {200, 151}, {401, 301}};
    QTest::newRow("XScreenSaver hack") << true << QString() << sizes << sizes;
}

// Hosts resize their preview windows (XScreenSaver's settings window, the preview pages of
// Windows): the preview fills the host at every size, its picture up to the last pixel. The host
// is magenta, a colour that the animation never has exactly: any of it that shows is host that
// the preview leaves uncovered.
void TestQtPreview::followsHostSize()
{
    QFETCH(bool, asHack);
    QFETCH(QString, scaleFactor);
    QFETCH(QList<QSize>, hostSizes);
    QFETCH(QList<QSize>, previewSizes);

    const QPoint hostPlace(60, 40);
    const QRgb magenta = qRgb(255, 0, 255);
    const xcb_window_t host = display.createWindow(QRect(hostPlace, hostSizes.first()), magenta);
    hosts.append(host);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!scaleFactor.isEmpty())
        environment.insert("QT_SCALE_FACTOR", scaleFactor);
    QProcess preview;
    if (asHack) {
        environment.insert("XSCREENSAVER_WINDOW", QStringLiteral("0x%1").arg(host, 0, 16));
        preview.setProcessEnvironment(environment);
        preview.start(hackLink, {"-root"});
    } else {
        preview.setProcessEnvironment(environment);
        preview.start(executable, {"/p", QString::number(host)});
    }
    xcb_window_t child = 0;
    waitForPreview(host, preview, &child);
    QVERIFY(child);

    const auto hostShowing = [&](const QSize &size) {
        const QImage picture = grabDesktop(QRect(hostPlace, size));
        int showing = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                showing += picture.pixel(x, y) == magenta ? 1 : 0;
        }
        return picture.isNull() ? -1 : showing;
    };
    for (int i = 0; i < hostSizes.size(); ++i) {
        const QString step
            = QStringLiteral("host %1x%2").arg(hostSizes[i].width()).arg(hostSizes[i].height());
        if (i > 0)
            display.resize(host, hostSizes[i]);
        QTRY_COMPARE_WITH_TIMEOUT(display.geometry(child), QRect(QPoint(0, 0), previewSizes[i]),
                                  embedTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(hostShowing(hostSizes[i]) == 0,
                                  qPrintable(QStringLiteral("%1: %2 pixels of the host show")
                                                 .arg(step)
                                                 .arg(hostShowing(hostSizes[i]))),
                                  embedTimeoutMs);
    }
    endByDestroyingHost(host, preview);
}

void TestQtPreview::ignoresInput()
{
    const QRect hostGeometry(100, 100, 400, 300);
    const xcb_window_t host = display.createWindow(hostGeometry);
    hosts.append(host);
    QProcess preview;
    preview.start(executable, {"/p", QString::number(host)});
    xcb_window_t child = 0;
    waitForPreview(host, preview, &child);
    QVERIFY(child);

    // Clicks with each button, more moves than ever end the saver window, and keys with the
    // preview focused, S among them.
    const QString window = QString::number(child);
    QStringList input{"mousemove", "--window", window, "20",    "20", "click",
                      "1",         "click",    "3",    "click", "2"};
    for (int move = 0; move < 15; ++move)
        input << "mousemove"
              << "--window" << window << QString::number(30 + 20 * move) << "150";
    input << "windowfocus" << window << "key"
          << "Escape"
          << "space"
          << "s"
          << "q"
          << "Return";
    QProcess xdotool;
    xdotool.start("xdotool", input);
    QVERIFY(xdotool.waitForFinished(exitTimeoutMs));
    QCOMPARE(xdotool.exitCode(), 0);

    QTest::qWait(settleMs);
    QCOMPARE(preview.state(), QProcess::Running);
    QCOMPARE(display.children(host), QVector<xcb_window_t>{child});
    QCOMPARE(display.geometry(child), QRect(QPoint(0, 0), hostGeometry.size()));

    endByDestroyingHost(host, preview);
}

// A host whose window appears only after the preview has started is waited for.
void TestQtPreview::waitsForLateHost()
{
    const xcb_window_t host = display.newId();
    QProcess preview;
    preview.start(executable, {"/p", QString::number(host)});
    QVERIFY(preview.waitForStarted(exitTimeoutMs));
    QTest::qWait(1200);
    QCOMPARE(preview.state(), QProcess::Running);

    const QRect hostGeometry(50, 50, 300, 200);
    hosts.append(display.createWindow(hostGeometry, qRgb(0, 0, 0), host));
    xcb_window_t child = 0;
    waitForPreview(host, preview, &child);
    QVERIFY(child);
    QTRY_COMPARE_WITH_TIMEOUT(display.geometry(child), QRect(QPoint(0, 0), hostGeometry.size()),
                              embedTimeoutMs);

    endByDestroyingHost(host, preview);
}

void TestQtPreview::hostGoesEarly_data()
{
    QTest::addColumn<int>("afterStartMs");
    // At once: as soon as the program has made its window, before it takes it into the host.
    QTest::newRow("as soon as the preview has its window") << 0;
    for (const int ms : {100, 300, 500, 700, 900})
        QTest::newRow(qPrintable(QStringLiteral("%1 ms after the start").arg(ms))) << ms;
}

// A host that goes away while the preview is still getting ready, before or just after taking
// it in, ended the preview: it refused nothing. The program ends with 0, says so if the host went
// before it took the preview in, and leaves no window of its own on the desktop. The host goes at
// the given time after the start, but never before the program has made its window, which it
// does once it has found the host: a host gone before it was ever seen is a handle that names no
// window.
void TestQtPreview::hostGoesEarly()
{
    QFETCH(int, afterStartMs);

    const xcb_window_t host = display.createWindow(QRect(30, 30, 240, 180));
    display.takeMappedOnDesktop();
    QElapsedTimer sinceStart;
    QProcess preview;
    // A desktop session has a runtime folder; without one Qt adds a line of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    preview.setProcessEnvironment(environment);
    preview.start(executable, {"/p", QString::number(host)});
    sinceStart.start();
    const xcb_window_t window = display.waitForWindowCreated(embedTimeoutMs);
    QVERIFY(window);
    const qint64 left = afterStartMs - sinceStart.elapsed();
    if (left > 0)
        QThread::msleep(ulong(left));
    const bool beforeTakingIn = display.destroyBeforeTakingIn(host);
    qInfo("host destroyed %lld ms after the start, %s", sinceStart.elapsed(),
          beforeTakingIn ? "before it took the preview in" : "with the preview in it");

    QVERIFY(preview.waitForFinished(exitTimeoutMs));
    const QByteArray errors = preview.readAllStandardError();
    QVERIFY2(howEnded(preview) == endedWith(0),
             qPrintable(howEnded(preview) + QLatin1String(": ") + QString::fromLocal8Bit(errors)));
    // Qt may also warn of requests on its window that went with the host.
    QVERIFY2(!errors.contains("refused"), errors.constData());
    if (errors.contains(QString("\"%1\"").arg(host).toLatin1()))
        QVERIFY2(errors.contains("went before the preview could show"), errors.constData());
    if (beforeTakingIn) {
        QVERIFY2(errors.contains(QStringLiteral("the host window \"%1\" went before the preview "
                                                "could show")
                                     .arg(host)
                                     .toLatin1()),
                 errors.constData());
    }
    QCOMPARE(display.takeMappedOnDesktop(), QVector<xcb_window_t>());
}

void TestQtPreview::refusesHandle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("waitsForHost"); // whether the program waits for the window first

    const QString noWindow = QStringLiteral("no host window has the handle");
    const QString notDecimal = QStringLiteral("is not a decimal number");
    QTest::newRow("no handle") << QStringList{"/p"} << 2
                               << "needs the host window's handle after /p" << false;
    // Malformed handles end at once: no host could ever have them.
    QTest::newRow("empty") << QStringList{"/p", ""} << 2 << "handle \"\" is empty" << false;
    QTest::newRow("not a number") << QStringList{"/p", "preview"} << 2
                                  << "handle \"preview\" " + notDecimal << false;
    QTest::newRow("text after the number")
        << QStringList{"/p", "12x"} << 2 << "handle \"12x\" " + notDecimal << false;
    QTest::newRow("zero") << QStringList{"/p", "0"} << 2 << "is 0, which names no window" << false;
    QTest::newRow("negative") << QStringList{"/p", "-" + QString::number(liveHost)} << 2
                              << "is negative" << false;
    QTest::newRow("beyond 64 bits") << QStringList{"/p", "98765432109876543210"} << 2
                                    << "is too large for a window handle" << false;
    // Hex, as XScreenSaver writes ids, is not taken: the wrapper script converts it.
    QTest::newRow("hex") << QStringList{"/p", "0x" + QString::number(liveHost, 16)} << 2
                         << notDecimal << false;
    // A well-formed handle may name a window that the host is still making: a short wait.
    QTest::newRow("window gone") << QStringList{"/p", QString::number(goneHost)} << 2 << noWindow
                                 << true;
    // X ids are 32-bit: the low bits of this value name a live window, which must not be taken.
    QTest::newRow("beyond 32 bits")
        << QStringList{"/p", QString::number((qint64(1) << 32) + liveHost)} << 2 << noWindow
        << true;
    // What the messages repeat comes from outside: shown escaped, on one line.
    QTest::newRow("no handle, mode argument with control characters")
        << QStringList{"/p\x1b[2J\n"} << 2 << "after /p\\e[2J\\n"
        << false;
    QTest::newRow("handle with control characters")
        << QStringList{"/p", "12\n\x1b[31mred\r"} << 2
        << "handle \"12\\n\\e[31mred\\r\" " + notDecimal << false;
    // The host exists but cannot take the preview as its child.
    QTest::newRow("host refuses the window")
        << QStringList{"/p", QString::number(inputOnlyHost)} << 1
        << QString("the host window \"%1\" refused the preview").arg(inputOnlyHost) << false;
}

// Every refusal ends the program with a one-line message, at once or after the wait for the
// host, and no window of the program ever shows: neither in the host nor on the desktop.
void TestQtPreview::refusesHandle()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, waitsForHost);

    const qint64 startUp = startUpMs();
    display.takeMappedOnDesktop();
    QElapsedTimer clock;
    clock.start();
    QProcess preview;
    // A desktop session has a runtime folder; without one Qt adds a line of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    preview.setProcessEnvironment(environment);
    preview.start(executable, arguments);
    QVERIFY(preview.waitForFinished(exitTimeoutMs));
    const qint64 elapsed = clock.elapsed();
    qInfo("refused after %lld ms (start-up alone %lld ms)", elapsed, startUp);
    QCOMPARE(howEnded(preview), endedWith(exitCode));

    const QByteArray errors = preview.readAllStandardError();
    QVERIFY2(errors.endsWith('\n') && errors.count('\n') == 1, errors.constData());
    for (const char byte : errors.chopped(1))
        QVERIFY2(uchar(byte) >= 0x20 && uchar(byte) != 0x7f, errors.constData());
    QVERIFY2(QString::fromLocal8Bit(errors).contains(message), errors.constData());

    const qint64 bound = startUp + (waitsForHost ? hostWaitMs : 0) + marginMs;
    QVERIFY2(elapsed <= bound, qPrintable(QString("%1 ms, bound %2 ms").arg(elapsed).arg(bound)));
    if (waitsForHost)
        QVERIFY2(elapsed >= hostWaitMs, qPrintable(QString("gave up after %1 ms").arg(elapsed)));

    QVERIFY(display.children(liveHost).isEmpty());
    QVERIFY(display.children(inputOnlyHost).isEmpty());
    QCOMPARE(display.takeMappedOnDesktop(), QVector<xcb_window_t>());
}

void TestQtPreview::xscreensaverHack_data()
{
    // The host's id goes in for %1 in lower-case hex padded to eight digits, for %2 in
    // upper-case hex, for %3 in decimal, in the variable and the arguments alike.
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // empty when the preview must embed

    // XScreenSaver's programs often carry -root; the window variable decides all the same.
    const QStringList root{"-root"};
    QTest::newRow("as XScreenSaver writes it") << true << "0x%2" << root << QString();
    QTest::newRow("padded lower-case hex, 0X") << true << "0X%1" << root << QString();
    QTest::newRow("decimal") << true << "%3" << QStringList() << QString();
    QTest::newRow("-window-id") << false << QString() << QStringList{"-window-id", "0x%1"}
                                << QString();
    // Without a window named the hack opens one of its own (check-hack.sh); a window named
    // badly ends it.
    QTest::newRow("not set, -window-id without an id")
        << false << QString() << QStringList{"-window-id"} << "needs a window id";
    QTest::newRow("empty, -window-id not an id")
        << true << QString() << QStringList{"-window-id", "0x%1zz"} << "not a window id";
    QTest::newRow("trailing text") << true << "0x%1 junk" << root << "not a window id";
    QTest::newRow("over 32 bits") << true << "0x100%1" << root << "not a window id";
}

void TestQtPreview::xscreensaverHack()
{
    QFETCH(bool, variableSet);
    QFETCH(QString, variable);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const xcb_window_t host = display.createWindow(QRect(20, 30, 320, 240));
    hosts.append(host);
    const auto withHost = [host](QString text) {
        return text.replace("%1", QString("%1").arg(host, 8, 16, QChar('0')))
            .replace("%2", QString::number(host, 16).toUpper())
            .replace("%3", QString::number(host));
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XSCREENSAVER_WINDOW");
    if (variableSet)
        environment.insert("XSCREENSAVER_WINDOW", withHost(variable));
    for (QString &argument : arguments)
        argument = withHost(argument);
    QProcess hack;
    hack.setProcessEnvironment(environment);
    hack.start(hackLink, arguments);

    if (!message.isEmpty()) {
        QVERIFY(hack.waitForFinished(exitTimeoutMs));
        QCOMPARE(howEnded(hack), endedWith(1));
        const QString errors = QString::fromLocal8Bit(hack.readAllStandardError());
        QVERIFY2(errors.contains(message), qPrintable(errors));
        QVERIFY(display.children(host).isEmpty());
        return;
    }

    xcb_window_t child = 0;
    waitForPreview(host, hack, &child);
    QVERIFY(child);
    QTRY_COMPARE_WITH_TIMEOUT(display.geometry(child), QRect(0, 0, 320, 240), embedTimeoutMs);

    // XScreenSaver ends a hack with SIGTERM.
    QElapsedTimer sinceTerminated;
    hack.terminate();
    sinceTerminated.start();
    QVERIFY(hack.waitForFinished(exitTimeoutMs));
    qInfo("hack ended %lld ms after SIGTERM", sinceTerminated.elapsed());
}

QTEST_GUILESS_MAIN(TestQtPreview)
#include "tst_qtpreview.moc"
