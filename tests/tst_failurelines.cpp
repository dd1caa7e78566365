#include "processend.h"
#include "runtool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

// Every failure that leaves the screen black is said in one line on standard error, wherever the
// failure log goes: into a folder that takes it, one that is read-only, or one on a full disk.
// The log itself is whole (the line, or the driver's report) or not there at all, never cut
// short. The real program runs in saver mode from a copy in a folder of each kind, as its log goes
// beside it; the read-only and the full folder are small file systems in memory, mounted in a
// mount namespace of the test's own (which needs root: the test is skipped without it).
enum class Failure { ShaderProgram, NoGl };
enum class Folder { Writable, ReadOnly, Full };

class TestFailureLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void oneLineAndAWholeLogOrNone_data();
    void oneLineAndAWholeLogOrNone();
    void limitNamed_data();
    void limitNamed();

private:
    bool mountNamespace();

    QString programFolder(Folder kind, const QString &name);
    void unmountAll();

    QTemporaryDir work;
    QStringList mounted;
    bool ownMounts = false;
};

namespace {

constexpr int lineTimeoutMs = 30000;
// After its line the program writes the log at once; a log that comes later than this would be
// missed, which the writable row would show.
constexpr int logTimeoutMs = 10000;
// How long a program that could not write its log is left running to write something after all.
constexpr int afterLineMs = 1500;

const QString programName = QStringLiteral("Lumbo3");
const QString logName = QStringLiteral("Lumbo2.log");
const QString filler = QStringLiteral("filler");

bool mountTmpfs(const QString &where, qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    return mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, options.constData())
        == 0;
}

// Fills the file system of `folder` to its last byte.
bool fill(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + filler);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(4096, 'f');
    while (file.write(chunk) > 0) { }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Folder)

void TestFailureLines::initTestCase()
{
    QVERIFY(work.isValid());
    QVERIFY2(QFileInfo::exists(QStringLiteral(LUMBO_EXECUTABLE)), LUMBO_EXECUTABLE);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (tests/with-display.sh)");
}

// The mounts stay in this process and the programs it starts.
bool TestFailureLines::mountNamespace()
{
    if (!ownMounts)
        ownMounts = unshare(CLONE_NEWNS) == 0
            && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ownMounts;
}

void TestFailureLines::cleanup()
{
    unmountAll();
}

void TestFailureLines::unmountAll()
{
    while (!mounted.isEmpty())
        umount2(QFile::encodeName(mounted.takeLast()).constData(), MNT_DETACH);
}

// A folder of the given kind holding a copy of the program, or empty when it cannot be made.
QString TestFailureLines::programFolder(Folder kind, const QString &name)
{
    const QString folder = work.filePath(name);
    const QString program = folder + QLatin1Char('/') + programName;
    if (!QDir().mkpath(folder))
        return {};
    const qint64 programSize = QFileInfo(QStringLiteral(LUMBO_EXECUTABLE)).size();
    if (kind != Folder::Writable) {
        // Room for the program and a little more, which the full folder's filler then takes.
        if (!mountTmpfs(folder, programSize + (1 << 20)))
            return {};
        mounted.append(folder);
    }
    if (!QFile::copy(QStringLiteral(LUMBO_EXECUTABLE), program))
        return {};
    if (kind == Folder::Full && !fill(folder))
        return {};
    if (kind == Folder::ReadOnly
        && mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                 nullptr)
            != 0)
        return {};
    return folder;
}

void TestFailureLines::oneLineAndAWholeLogOrNone_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Folder>("folder");

    const QList<QPair<Failure, const char *>> failures{{Failure::ShaderProgram, "shader program"},
                                                       {Failure::NoGl, "no GL"}};
    const QList<QPair<Folder, const char *>> folders{
        {Folder::Writable, "writable"}, {Folder::ReadOnly, "read-only"}, {Folder::Full, "full"}};
    for (const auto &failure : failures)
        for (const auto &folder : folders)
            QTest::addRow("%s, %s", failure.second, folder.second) << failure.first << folder.first;
}

void TestFailureLines::oneLineAndAWholeLogOrNone()
{
    QFETCH(Failure, failure);
    QFETCH(Folder, folder);
    if (!mountNamespace())
        QSKIP(qPrintable(QStringLiteral("no mount namespace of the test's own: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));

    // A folder for each row, so that no row sees another's log.
    const QString dir
        = programFolder(folder, QStringLiteral("%1-%2").arg(int(failure)).arg(int(folder)));
    QVERIFY2(!dir.isEmpty(), "the program's folder could not be made");
    const QStringList before = QDir(dir).entryList(QDir::Files);

    // What each failure says, on standard error after the program's name and in the log.
    QByteArray line;
    QByteArray log;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (failure == Failure::NoGl) {
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        line = "no OpenGL context: the display offers none";
        log = line + '\n';
    } else {
        // A GL without shaders: Mesa told to hide them.
        environment.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("1.4"));
        environment.insert(QStringLiteral("MESA_EXTENSION_OVERRIDE"),
                           QStringLiteral("-GL_ARB_shader_objects -GL_ARB_vertex_shader "
                                          "-GL_ARB_fragment_shader"));
        const QByteArray why
            = "this OpenGL offers no shader programs (GLSL), and its driver gave no report";
        line = "the shader program could not be built: " + why;
        log = "The shader program could not be built: " + why + ".\n";
    }
    QTemporaryDir runtimeDir;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(dir + QLatin1Char('/') + programName, {QStringLiteral("/s")});
    QVERIFY(program.waitForStarted(10000));
    QByteArray said;
    const QByteArray ours = programName.toUtf8() + ": ";
    QTRY_VERIFY2_WITH_TIMEOUT((said += program.readAllStandardError()).contains(ours + line),
                              said.constData(), lineTimeoutMs);

    const QString logPath = dir + QLatin1Char('/') + logName;
    if (folder == Folder::Writable)
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(logPath).size() >= log.size(), logTimeoutMs);
    else
        QTest::qWait(afterLineMs);
    program.kill();
    QVERIFY(program.waitForFinished(10000));
    said += program.readAllStandardError();

    // One line of the program's own, however many windows met the failure.
    QCOMPARE(said.count(ours), 1);
    QStringList expected = before;
    if (folder == Folder::Writable) {
        QFile written(logPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), log);
        expected.append(logName);
        expected.sort();
    }
    // Nothing else, nothing half-written: no empty log, no file it was being written to.
    const QStringList files = QDir(dir).entryList(QDir::Files);
    QVERIFY2(files == expected, qPrintable(files.join(QStringLiteral(", "))));
}

// A GL driver that meets a limit of the system's says something else, or crashes: the program's
// line names the limit. Under an address-space limit that leaves the driver enough, GL is had
// (the driver is told to start fewer threads) and the saver runs on, where the driver crashed.
void TestFailureLines::limitNamed_data()
{
    QTest::addColumn<QString>("limit"); // as bash's ulimit takes it
    QTest::addColumn<bool>("withGl");
    QTest::addColumn<QByteArray>("line"); // a part of the line, empty where there must be none

    QTest::newRow("address space, 300 MB")
        << "-v 300000" << true
        << QByteArray("no OpenGL context: the address-space limit (ulimit -v) of 292 MB (");
    QTest::newRow("address space, 1.2 GB: GL within it") << "-v 1200000" << true << QByteArray();
    QTest::newRow("open files, 9, where GL fails")
        << "-n 9" << false
        << QByteArray("no OpenGL context: the display offers none, perhaps because of the "
                      "open-file limit (ulimit -n) of 9 (");
}

void TestFailureLines::limitNamed()
{
    QFETCH(QString, limit);
    QFETCH(bool, withGl);
    QFETCH(QByteArray, line);

    const QString dir
        = programFolder(Folder::Writable, QStringLiteral("limit-") + QTest::currentDataTag());
    QVERIFY2(!dir.isEmpty(), "the program's folder could not be made");
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    if (!withGl)
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral("bash"),
        {"-c", "ulimit " + limit + " && exec \"$0\" /s", dir + QLatin1Char('/') + programName});
    QVERIFY(program.waitForStarted(10000));

    QByteArray said;
    if (line.isEmpty()) {
        // Shown, and still running a while later: the driver made its context.
        const QByteArray shown = runTool(
            QStringLiteral("xdotool"),
            {"search", "--sync", "--onlyvisible", "--pid", QString::number(program.processId())},
            lineTimeoutMs);
        QTest::qWait(afterLineMs);
        said = program.readAllStandardError();
        QVERIFY2(!shown.isEmpty(), said.constData());
        QCOMPARE(howEnded(program), QStringLiteral("still running"));
        QVERIFY2(!said.contains("no OpenGL context"), said.constData());
    } else {
        const QByteArray ours = programName.toUtf8() + ": ";
        QTRY_VERIFY2_WITH_TIMEOUT((said += program.readAllStandardError()).contains(ours + line),
                                  said.constData(), lineTimeoutMs);
    }
    program.kill();
    QVERIFY(program.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestFailureLines)
#include "tst_failurelines.moc"
