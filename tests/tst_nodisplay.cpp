#include "processend.h"

#include <QtTest>

// The real program started where no display can be opened, with no usable platform plugin, or on
// a platform with no screen: one line on standard error, exit code 1, and no crash (Qt's own
// reaction is to abort) nor a saver that runs unseen. The same when the X server it runs on goes
// away under it: one line of its own, not the window system library's.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private slots:
    void refusesToStart_data();
    void refusesToStart();
    void displayGoesAway_data();
    void displayGoesAway();
};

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
    QVERIFY(program.waitForFinished(20000));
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
    server.start(QStringLiteral("Xvfb"),
                 {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
    if (!server.waitForStarted(10000))
        QSKIP("needs Xvfb");
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    const QString display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());

    QTemporaryDir runtimeDir;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove("WAYLAND_DISPLAY");
    variables.insert("QT_QPA_PLATFORM", "xcb");
    variables.insert("DISPLAY", display);
    variables.insert("XDG_RUNTIME_DIR", runtimeDir.path());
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

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
