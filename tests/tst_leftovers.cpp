// Each mode of the real program, ended the way its host ends it, leaves nothing behind: no
// process that it started (such as the session bus that Qt's bus library starts where none is
// named: dbus-launch, which stays with an X window of its own) and no window on the display.
// The program runs without DBUS_SESSION_BUS_ADDRESS, as under a display manager that starts no
// session bus, and carries a mark in its environment that every process it starts inherits.
#include "otherclient.h"
#include "processend.h"
#include "runtool.h"

#include <QDir>
#include <QUuid>
#include <QtTest>

#include <signal.h>

namespace {

const QString executable = QStringLiteral(LUMBO_EXECUTABLE);
const QString hackLink = QFileInfo(executable).absolutePath() + QStringLiteral("/lumbo3");
constexpr int startTimeoutMs = 30000;
constexpr int exitTimeoutMs = 20000;
constexpr int settleTimeoutMs = 5000;

enum class Mode { Saver, Preview, Dialog, Hack };

// The processes whose environment holds `mark`: none of the test's own carries it.
QList<qint64> processesMarked(const QByteArray &mark)
{
    QList<qint64> found;
    // An empty mark would match every environment's end.
    if (!mark.contains('='))
        return found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
        if (environment.open(QIODevice::ReadOnly)
            && environment.readAll().split('\0').contains(mark))
            found.append(pid);
    }
    return found;
}

QString commandOf(qint64 pid)
{
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return command.open(QIODevice::ReadOnly)
        ? QString::fromLocal8Bit(command.readAll().replace('\0', ' ')).trimmed()
        : QString();
}

} // namespace

Q_DECLARE_METATYPE(Mode)

class TestLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingLeftBehind_data();
    void nothingLeftBehind();
    void cleanup();

private:
    // The program's first window that shows, once it shows.
    QString waitForShownWindow(qint64 pid);

    OtherClient display;
    QTemporaryDir runtimeDir;
    // NAME=VALUE in the environment of the row's program, and so of whatever it starts.
    QByteArray mark;
};

void TestLeftovers::initTestCase()
{
    QVERIFY2(display.isOpen(), "no X display");
    QVERIFY(QFileInfo(executable).isExecutable());
    QVERIFY(QFileInfo::exists(hackLink));
}

QString TestLeftovers::waitForShownWindow(qint64 pid)
{
    return QString::fromLatin1(
               runTool(QStringLiteral("xdotool"),
                       {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid)},
                       startTimeoutMs))
        .section(QLatin1Char('\n'), 0, 0);
}

void TestLeftovers::nothingLeftBehind_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("saver, ended by a click") << Mode::Saver;
    QTest::newRow("preview, ended by its host going") << Mode::Preview;
    QTest::newRow("dialog, ended by Escape") << Mode::Dialog;
    QTest::newRow("hack, ended by SIGTERM") << Mode::Hack;
}

void TestLeftovers::nothingLeftBehind()
{
    QFETCH(Mode, mode);

    const QVector<xcb_window_t> windowsBefore = display.children(display.root());
    mark = "LUMBO_LEFTOVERS_MARK=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    environment.insert(QString::fromLatin1(mark.split('=').first()),
                       QString::fromLatin1(mark.split('=').last()));

    xcb_window_t host = 0;
    QString program = executable;
    QStringList arguments;
    switch (mode) {
    case Mode::Saver:
        arguments = QStringList{"/s"};
        break;
    case Mode::Preview:
        host = display.createWindow(QRect(20, 20, 160, 90));
        arguments = QStringList{"/p", QString::number(host)};
        break;
    case Mode::Dialog:
        arguments = QStringList{"/c"};
        break;
    case Mode::Hack:
        host = display.createWindow(display.desktop());
        environment.insert("XSCREENSAVER_WINDOW", QString::number(host));
        program = hackLink;
        break;
    }
    QProcess lumbo;
    lumbo.setProcessEnvironment(environment);
    lumbo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lumbo.start(program, arguments);
    QVERIFY(lumbo.waitForStarted(startTimeoutMs));
    const QString shown = waitForShownWindow(lumbo.processId());
    QVERIFY2(!shown.isEmpty(), "the program showed no window");

    switch (mode) {
    case Mode::Saver:
        QVERIFY(!runTool("xdotool", {"mousemove", "--sync", "50", "50", "click", "1"}).isNull());
        break;
    case Mode::Preview:
        display.destroy(host);
        break;
    case Mode::Dialog:
        QVERIFY(!runTool("xdotool", {"windowfocus", "--sync", shown, "key", "Escape"}).isNull());
        break;
    case Mode::Hack:
        // As XScreenSaver ends its hacks.
        ::kill(pid_t(lumbo.processId()), SIGTERM);
        break;
    }
    QVERIFY(lumbo.waitForFinished(exitTimeoutMs));
    if (mode != Mode::Hack)
        QCOMPARE(howEnded(lumbo), endedWith(0));
    if (mode == Mode::Hack)
        display.destroy(host);

    // The server takes a client's windows away once it has seen the connection close, and a
    // process that is ending may take a moment to go: what stays longer than that is left.
    const auto newWindows = [&] {
        QVector<xcb_window_t> windows;
        for (const xcb_window_t window : display.children(display.root())) {
            if (!windowsBefore.contains(window))
                windows.append(window);
        }
        return windows;
    };
    QTRY_VERIFY_WITH_TIMEOUT(newWindows().isEmpty() && processesMarked(mark).isEmpty(),
                             settleTimeoutMs);
}

void TestLeftovers::cleanup()
{
    // What a failed row left is named and ended, so that the suite leaves nothing either.
    for (const qint64 pid : processesMarked(mark)) {
        qWarning("left behind: %lld (%s)", pid, qPrintable(commandOf(pid)));
        ::kill(pid_t(pid), SIGKILL);
    }
}

QTEST_GUILESS_MAIN(TestLeftovers)
#include "tst_leftovers.moc"
