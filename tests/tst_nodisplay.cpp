#include "processend.h"

#include <QElapsedTimer>
#include <QtTest>

// The real program started where no display can be opened, with no usable platform plugin, on
// a platform with no screen, or on one it does not run on (which could open a listener, as Qt's
// VNC platform does): one line on standard error, exit code 1, and no crash (Qt's own reaction is
// to abort) nor a saver that runs unseen. The same when the X server it runs on goes away under
// it: one line of its own, not the window system library's. And what comes from outside, however
// long or strange, shows in its lines and in Qt's escaped and cut to a readable length.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private slots:
    void refusesToStart_data();
    void refusesToStart();
    void displayGoesAway_data();
    void displayGoesAway();
    void outsideTextShownCut_data();
    void outsideTextShownCut();
};

namespace {

// The sockets that the process listens on, TCP or UDP, as ss lists them; empty when none.
QByteArray listenersOf(qint64 pid)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {"-Hltunp"});
    if (!ss.waitForFinished(5000))
        return "ss did not answer";
    QByteArray found;
    const QByteArray owner = "pid=" + QByteArray::number(pid) + ',';
    for (const QByteArray &line : ss.readAllStandardOutput().split('\n')) {
        if (line.contains(owner))
            found += line + '\n';
    }
    return found;
}

// Waits for the program's end, looking all the while for a listening socket of its own.
bool endsWithoutListening(QProcess &program, int timeoutMs, QByteArray *listeners)
{
    QElapsedTimer clock;
    clock.start();
    while (!program.waitForFinished(100)) {
        if (program.state() == QProcess::NotRunning)
            break;
        *listeners += listenersOf(program.processId());
        if (clock.elapsed() > timeoutMs)
            return false;
    }
    return listeners->isEmpty();
}

// An X server of the test's own, and its display's name once it answers.
QString startServer(QProcess &server)
{
    server.start(QStringLiteral("Xvfb"),
                 {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
    if (!server.waitForStarted(10000))
        return {};
    QElapsedTimer clock;
    clock.start();
    while (!server.canReadLine() && clock.elapsed() < 10000)
        server.waitForReadyRead(100);
    if (!server.canReadLine())
        return {};
    return QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
}

// The program's environment on that server, as X11 and nothing else: a desktop session has a
// runtime folder, without which Qt adds a line of its own.
QProcessEnvironment onServer(const QString &display, const QString &runtimeDir)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove("WAYLAND_DISPLAY");
    variables.insert("QT_QPA_PLATFORM", "xcb");
    variables.insert("DISPLAY", display);
    variables.insert("XDG_RUNTIME_DIR", runtimeDir);
    return variables;
}

} // namespace

using Variables = QMap<QString, QString>; // an empty value removes the variable

void TestNoDisplay::refusesToStart_data()
{
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("cause"); // a part of the line that says what failed

    const Variables noDisplay{{"DISPLAY", ""}};
    QTest::newRow("DISPLAY unset, saver")
        << noDisplay << QStringList{"/s"} << "could not connect to display";
    QTest::newRow("DISPLAY unset, preview")
        << noDisplay << QStringList{"/p", "123"} << "could not connect to display";
    QTest::newRow("DISPLAY unset, dialog") << noDisplay << QStringList{} << "could not connect";
    // On a Wayland desktop whose display does not answer, the program falls back to X11; where
    // that fails too, its failure is the one line.
    QTest::newRow("WAYLAND_DISPLAY of no socket, DISPLAY unset")
        << Variables{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "lumbo3-no-such-socket"}}
        << QStringList{"/s"} << "could not connect to display";
    QTest::newRow("-display :999") << Variables{} << QStringList{"-display", ":999", "/s"}
                                   << "could not connect to display :999";
    QTest::newRow("-platform nope")
        << Variables{} << QStringList{"-platform", "nope", "/c"} << "\"nope\"";
    QTest::newRow("QT_QPA_PLATFORM=nope")
        << Variables{{"QT_QPA_PLATFORM", "nope"}} << QStringList{"/s"} << "\"nope\"";
    // Platforms that start but have no screen to show on: the saver would run unseen for good,
    // with nothing to end it.
    const QString noScreen = QStringLiteral("the platform \"%1\" has no screen to show on");
    QTest::newRow("-platform offscreen, saver")
        << Variables{} << QStringList{"-platform", "offscreen", "/s"} << noScreen.arg("offscreen");
    QTest::newRow("-platform minimal, dialog")
        << Variables{} << QStringList{"-platform", "minimal"} << noScreen.arg("minimal");
    QTest::newRow("QT_QPA_PLATFORM=offscreen, dialog")
        << Variables{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList{"/c"}
        << noScreen.arg("offscreen");
    QTest::newRow("QT_QPA_PLATFORM=minimal, saver") << Variables{{"QT_QPA_PLATFORM", "minimal"}}
                                                    << QStringList{"/s"} << noScreen.arg("minimal");
    QTest::newRow("QT_QPA_PLATFORM=offscreen, preview")
        << Variables{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList{"/p", "123"}
        << noScreen.arg("offscreen");
    // Platforms the program does not run on are refused before Qt loads them, wherever they are
    // named; so are foreign folders of plugins and input plugins (tuiotouch listens on UDP).
    const QString refused = QStringLiteral("refuses the platform \"%1\" (%2)");
    QTest::newRow("-platform vnc, saver")
        << noDisplay << QStringList{"/s", "-platform", "vnc"} << refused.arg("vnc", "-platform");
    QTest::newRow("--platform vnc, dialog")
        << Variables{} << QStringList{"--platform", "vnc"} << refused.arg("vnc", "-platform");
    QTest::newRow("QT_QPA_PLATFORM=vnc, preview")
        << Variables{{"QT_QPA_PLATFORM", "vnc"}} << QStringList{"/p", "123"}
        << refused.arg("vnc", "QT_QPA_PLATFORM");
    QTest::newRow("QT_QPA_PLATFORM=vnc:size=640x480")
        << Variables{{"QT_QPA_PLATFORM", "vnc:size=640x480"}} << QStringList{"/s"}
        << refused.arg("vnc:size=640x480", "QT_QPA_PLATFORM");
    QTest::newRow("QT_QPA_PLATFORM=nope;vnc")
        << Variables{{"QT_QPA_PLATFORM", "nope;vnc"}} << QStringList{"/s"}
        << refused.arg("nope;vnc", "QT_QPA_PLATFORM");
    QTest::newRow("QT_QPA_PLATFORM=linuxfb")
        << Variables{{"QT_QPA_PLATFORM", "linuxfb"}} << QStringList{"/s"}
        << refused.arg("linuxfb", "QT_QPA_PLATFORM");
    // Qt takes no "=" form: the saver then meets no display.
    QTest::newRow("-platform=vnc is no platform")
        << noDisplay << QStringList{"/s", "-platform=vnc"} << "could not connect to display";
    QTest::newRow("-platformpluginpath")
        << Variables{} << QStringList{"-platformpluginpath", "/tmp", "/s"}
        << "refuses -platformpluginpath \"/tmp\"";
    QTest::newRow("QT_QPA_PLATFORM_PLUGIN_PATH")
        << Variables{{"QT_QPA_PLATFORM_PLUGIN_PATH", "/tmp"}} << QStringList{"/s"}
        << "refuses QT_QPA_PLATFORM_PLUGIN_PATH \"/tmp\"";
    QTest::newRow("-plugin tuiotouch") << Variables{} << QStringList{"/s", "-plugin", "tuiotouch"}
                                       << "refuses -plugin \"tuiotouch\"";
    QTest::newRow("QT_QPA_GENERIC_PLUGINS=tuiotouch")
        << Variables{{"QT_QPA_GENERIC_PLUGINS", "tuiotouch"}} << QStringList{"/s"}
        << "refuses QT_QPA_GENERIC_PLUGINS \"tuiotouch\"";
    // The display's name comes from outside; it must not break the line or reach the terminal.
    QTest::newRow("display name with control characters")
        << Variables{} << QStringList{"-display", ":999\x1b[2J\nforged line\r", "/s"}
        << ":999\\e[2J\\nforged line\\r";
}

void TestNoDisplay::refusesToStart()
{
    QFETCH(Variables, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, cause);

    // Qt's default platform, as on a desktop, unless the row says otherwise.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove("QT_QPA_PLATFORM");
    variables.remove("WAYLAND_DISPLAY");
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (it.value().isEmpty())
            variables.remove(it.key());
        else
            variables.insert(it.key(), it.value());
    }
    QProcess program;
    program.setProcessEnvironment(variables);
    program.start(QStringLiteral(LUMBO_EXECUTABLE), arguments);
    QVERIFY(program.waitForStarted(10000));
    QByteArray listeners;
    const bool ended = endsWithoutListening(program, 20000, &listeners);
    QVERIFY2(listeners.isEmpty(), listeners.constData());
    QVERIFY2(ended, "still runs after 20 s");
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(howEnded(program), endedWith(1));

    // One line: a single line break, at the end, and no other control byte.
    QVERIFY2(errors.endsWith('\n') && errors.count('\n') == 1, errors.constData());
    for (const char byte : errors.chopped(1))
        QVERIFY2(uchar(byte) >= 0x20 && uchar(byte) != 0x7f, errors.constData());
    QVERIFY2(errors.startsWith("Lumbo3: "), errors.constData());
    QVERIFY2(QString::fromLocal8Bit(errors).contains(cause), errors.constData());
}

void TestNoDisplay::displayGoesAway_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withGl");

    // With GL the GL's calls find the broken connection first, without it the toolkit's.
    QTest::newRow("saver") << QStringList{"/s"} << true;
    QTest::newRow("saver without GL") << QStringList{"/s"} << false;
    QTest::newRow("dialog") << QStringList{"/c"} << true;
    QTest::newRow("dialog without GL") << QStringList{"/c"} << false;
}

// The program runs on an X server of the test's own, which is killed once the program shows.
void TestNoDisplay::displayGoesAway()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withGl);

    QProcess server;
    const QString display = startServer(server);
    if (display.isEmpty())
        QSKIP("needs Xvfb");

    QTemporaryDir runtimeDir;
    QProcessEnvironment variables = onServer(display, runtimeDir.path());
    if (!withGl)
        variables.insert("QT_XCB_GL_INTEGRATION", "none");
    QProcess program;
    program.setProcessEnvironment(variables);
    program.start(QStringLiteral(LUMBO_EXECUTABLE), arguments);
    QVERIFY(program.waitForStarted(10000));

    QProcess shown;
    shown.setProcessEnvironment(variables);
    shown.start(
        QStringLiteral("xdotool"),
        {"search", "--sync", "--onlyvisible", "--pid", QString::number(program.processId())});
    const bool found = shown.waitForFinished(20000) && shown.exitCode() == 0;
    shown.kill();
    QVERIFY2(found, "the program showed no window within 20 s");
    // What it said so far: that it has no GL, where it has none.
    program.waitForReadyRead(withGl ? 0 : 10000);
    const QByteArray before = program.readAllStandardError();

    server.kill();
    QVERIFY(server.waitForFinished(10000));
    QVERIFY(program.waitForFinished(20000));
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(howEnded(program), endedWith(1));
    QCOMPARE(errors, "Lumbo3: the X display \"" + display.toLatin1() + "\" went away\n");
    QVERIFY2(withGl || before.contains("Lumbo3: no OpenGL context"), before.constData());
}

// Arguments far longer than a line, with control characters and a line break that would forge a
// line of its own: in the program's own lines and in the warnings Qt gives about them, each shows
// escaped, cut after its first hundred characters, with its length.
void TestNoDisplay::outsideTextShownCut_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("program"); // the saver, or the hack's link beside it
    QTest::addColumn<QString>("expected"); // a part of a line

    const QString saver = QStringLiteral(LUMBO_EXECUTABLE);
    const QString hack = QFileInfo(saver).absolutePath() + QStringLiteral("/lumbo3");
    const QString forged = QStringLiteral("\x1b]0;x\x07") + QString(100000, QLatin1Char('x'))
        + QStringLiteral("\nforged line");
    const QString ellipsis(QChar(0x2026));
    const QString cutForged = QStringLiteral("\\e]0;x\\x07") + QString(94, QLatin1Char('x'))
        + ellipsis + "' (100018 characters)";
    const QString digits(100000, QLatin1Char('1'));
    const QString cutDigits = QString(100, QLatin1Char('1')) + ellipsis;

    // Qt's warning about a style that it does not know repeats it.
    QTest::newRow("-style in Qt's warning")
        << QStringList{"-style", forged, "/c"} << saver << "invalid style override '" + cutForged;
    QTest::newRow("-display in the line of a display that does not open")
        << QStringList{"-display", ":9" + digits, "/s"} << saver
        << ":9" + QString(98, QLatin1Char('1')) + ellipsis + " (100002 characters)";
    QTest::newRow("the preview's handle")
        << QStringList{"/p", digits} << saver << "\"" + cutDigits + "\" (100000 characters)";
    QTest::newRow("the hack's window id")
        << QStringList{"-window-id", digits} << hack << cutDigits + "\" (100000 characters)";
}

void TestNoDisplay::outsideTextShownCut()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, program);
    QFETCH(QString, expected);

    QProcess server;
    const QString display = startServer(server);
    if (display.isEmpty())
        QSKIP("needs Xvfb");
    QTemporaryDir runtimeDir;
    QProcessEnvironment variables = onServer(display, runtimeDir.path());
    QProcess lumbo;
    lumbo.setProcessEnvironment(variables);
    lumbo.start(program, arguments);
    QVERIFY(lumbo.waitForStarted(10000));
    // The line may come at the end (a refusal) or while the program goes on (Qt's warning).
    QByteArray errors;
    QTRY_VERIFY2_WITH_TIMEOUT((errors += lumbo.readAllStandardError()).contains(expected.toUtf8()),
                              errors.constData(), 20000);
    lumbo.kill();
    lumbo.waitForFinished(10000);
    errors += lumbo.readAllStandardError();

    for (const QByteArray &line : errors.split('\n')) {
        QVERIFY2(line.size() <= 400, line.left(400).constData());
        QVERIFY2(!line.startsWith("forged line"), errors.constData());
        for (const char byte : line)
            QVERIFY2(uchar(byte) >= 0x20 && uchar(byte) != 0x7f, line.constData());
    }
}

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
