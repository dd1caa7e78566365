#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// Without any usable OpenGL (Qt's xcb platform told to offer none), the render widgets get no
// context. The program must still behave: saver mode ends on input with exit code 0, and
// configuration mode opens its dialog and closes it. The real executable runs on the test's
// virtual display and gets real X input from xdotool.
class TestNoGl : public QObject
{
    Q_OBJECT

private slots:
    void saverEndsOnInput_data();
    void saverEndsOnInput();
    void configurationOpensAndCloses();
    void cleanup();

private:
    bool start(const QString &argument);
    QString firstWindow();

    QProcess program;
};

namespace {

bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit
        && tool.exitCode() == 0;
}

} // namespace

bool TestNoGl::start(const QString &argument)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(LUMBO_EXECUTABLE), {argument});
    return program.waitForStarted(10000);
}

// The id of the program's first window once it is on the screen, or empty.
QString TestNoGl::firstWindow()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(program.processId())});
    if (!search.waitForFinished(10000))
        return {};
    return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n')).value(0);
}

void TestNoGl::cleanup()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(10000);
    }
}

void TestNoGl::saverEndsOnInput_data()
{
    QTest::addColumn<QList<QStringList>>("input");

    const QStringList escape = {QStringLiteral("key"), QStringLiteral("Escape")};
    QTest::newRow("key") << QList<QStringList>{escape};
    QTest::newRow("click") << QList<QStringList>{{QStringLiteral("click"), QStringLiteral("1")}};
    QList<QStringList> moves;
    for (int i = 0; i < 15; ++i)
        moves << QStringList{QStringLiteral("mousemove"), QString::number(200 + 9 * i),
                             QString::number(150 + 7 * i)};
    QTest::newRow("mouse moves") << moves;
    // S copies the frame on screen, of which there is none; the saver goes on until the next key.
    QTest::newRow("S, then a key")
        << QList<QStringList>{{QStringLiteral("key"), QStringLiteral("s")}, escape};
}

void TestNoGl::saverEndsOnInput()
{
    QFETCH(QList<QStringList>, input);

    QVERIFY2(start(QStringLiteral("/s")), LUMBO_EXECUTABLE);
    QTRY_VERIFY_WITH_TIMEOUT(!firstWindow().isEmpty(), 20000);
    QVERIFY(program.state() == QProcess::Running);
    for (const QStringList &step : input) {
        QVERIFY(xdotool(step));
        // Give a copy the time to happen before the next input ends the saver.
        if (step.value(1) == QLatin1String("s")) {
            QTest::qWait(500);
            QVERIFY2(program.state() == QProcess::Running, "S ended or crashed the saver");
        }
    }
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestNoGl::configurationOpensAndCloses()
{
    QVERIFY2(start(QStringLiteral("/c")), LUMBO_EXECUTABLE);
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = firstWindow()).isEmpty(), 20000);
    // Without a window manager nothing gives the dialog the keyboard: focus it, then Escape.
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestNoGl)
#include "tst_nogl.moc"
