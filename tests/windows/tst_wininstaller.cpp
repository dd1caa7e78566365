// The Windows installer as a user or an administrator's tools run it, silently (/S), in a fresh
// wine prefix: it puts Lumbo3.scr into the system folder, registers its uninstaller under
// Add/Remove Programs and makes Lumbo3 the current saver; the uninstaller, also run silently,
// takes all of it away again, and leaves a saver chosen since then alone. A saver that runs
// while it is uninstalled is ended and its file taken away; a file that another program holds
// open goes at the next start of the system, and the uninstaller says so. Installed again over a
// running saver, the installer ends it and puts the new version in place; over a file that
// another program holds open, it puts the new version in place at the next start and says so.

#include "wineprefix.h"

#include <QtTest>

#include <cstdio>

namespace {

const QString program = QStringLiteral(LUMBO_WINDOWS_PROGRAM);
const QString installer = QStringLiteral(LUMBO_WINDOWS_INSTALLER);
const QString probeProgram = QStringLiteral(LUMBO_SAVER_PROBE);

const QString uninstallKey
    = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumbo3");
const QString desktopKey = QStringLiteral("HKCU\\Control Panel\\Desktop");
const QString installedSaver = QStringLiteral("C:\\windows\\system32\\Lumbo3.scr");

const QString installFolder = QStringLiteral("C:\\Program Files\\Lumbo3");

// The uninstaller's own file, which a copy of it removes once it has ended, and its folder go
// within this bound after the uninstall command returned.
constexpr int uninstallerGoneMs = 20000;
// A start of the saver under wine on a busy machine takes seconds, and its first window more.
constexpr int showTimeoutMs = 90000;
constexpr int endTimeoutMs = 15000;
// Windows' "success, restart required": the uninstall is completed by the next start.
constexpr int restartRequired = 3010;

// Whether the Linux process has ended (a zombie that nobody has reaped yet included): the wine
// process of a Windows program is the one that was started, and its windows leave the X server
// when it ends.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return true;
    // "PID (NAME) STATE ...": the name may hold anything, the state follows its last ')'.
    const QByteArray fields = stat.readAll();
    const int nameEnd = fields.lastIndexOf(')');
    return nameEnd < 0 || fields.mid(nameEnd + 2, 1) == "Z";
}

} // namespace

class TestWinInstaller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installAndUninstall_data();
    void installAndUninstall();
    void runOverFileInUse_data();
    void runOverFileInUse();
    void ownResources_data();
    void ownResources();
    void cleanup();

private:
    // The value's data, or a null string when the key or the value is not there.
    QString registryValue(const QString &key, const QString &name);
    void setRegistryValue(const QString &key, const QString &name, const QString &data);

    bool probe(const QStringList &arguments);
    // Runs the uninstall command registered under `name` as Add/Remove Programs does, through
    // saverprobe; its exit code, as wine hands it on (the low byte).
    int runRegistered(const QString &name);
    void install();
    // Runs the installed file as the saver, or holds it open from another program, until it
    // shows or is held.
    void holdInstalledFile(bool saverRuns);

    WinePrefix wine;
    QProcess holder; // what holds the installed file while it is uninstalled
};

void TestWinInstaller::initTestCase()
{
    QVERIFY2(QFileInfo(installer).isFile(), qPrintable(installer));
    QString error;
    QVERIFY2(wine.create(&error), qPrintable(error));
}

QString TestWinInstaller::registryValue(const QString &key, const QString &name)
{
    int exitCode = -1;
    QByteArray output;
    QString error;
    if (!wine.runWindows(QStringLiteral("reg"),
                         {QStringLiteral("query"), key, QStringLiteral("/v"), name}, &exitCode,
                         &output, &error)) {
        qWarning("%s", qPrintable(error));
        return QString();
    }
    if (exitCode != 0)
        return QString();
    // "    NAME    REG_SZ    DATA"
    for (const QString &line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QStringLiteral("    "));
        if (fields.size() >= 3 && fields.at(0).compare(name, Qt::CaseInsensitive) == 0)
            return fields.mid(2).join(QStringLiteral("    ")).trimmed();
    }
    return QString();
}

void TestWinInstaller::setRegistryValue(const QString &key, const QString &name,
                                        const QString &data)
{
    int exitCode = -1;
    QByteArray output;
    QString error;
    QVERIFY2(wine.runWindows(QStringLiteral("reg"),
                             {QStringLiteral("add"), key, QStringLiteral("/v"), name,
                              QStringLiteral("/d"), data, QStringLiteral("/f")},
                             &exitCode, &output, &error),
             qPrintable(error));
    QCOMPARE(exitCode, 0);
}

void TestWinInstaller::cleanup()
{
    if (holder.state() != QProcess::NotRunning) {
        holder.kill();
        holder.waitForFinished(10000);
    }
}

bool TestWinInstaller::probe(const QStringList &arguments)
{
    int exitCode = -1;
    QByteArray output;
    QString error;
    return wine.runWindows(probeProgram, arguments, &exitCode, &output, &error) && exitCode == 0;
}

int TestWinInstaller::runRegistered(const QString &name)
{
    int exitCode = -1;
    QByteArray output;
    QString error;
    if (!wine.runWindows(probeProgram, {QStringLiteral("registered"), name}, &exitCode, &output,
                         &error))
        qWarning("%s", qPrintable(error));
    std::fputs(output.constData(), stdout);
    return exitCode;
}

void TestWinInstaller::install()
{
    int exitCode = -1;
    QByteArray output;
    QString error;
    QVERIFY2(wine.runWindows(installer, {QStringLiteral("/S")}, &exitCode, &output, &error),
             qPrintable(error));
    QCOMPARE(exitCode, 0);
    QVERIFY(QFileInfo::exists(QDir(wine.systemFolder()).filePath(QStringLiteral("Lumbo3.scr"))));
}

void TestWinInstaller::installAndUninstall_data()
{
    QTest::addColumn<QString>("saverChosenSince"); // empty: Lumbo3 stays the current saver
    QTest::newRow("Lumbo3 still the current saver") << QString();
    QTest::newRow("another saver chosen since")
        << QStringLiteral("C:\\windows\\system32\\Other.scr");
}

void TestWinInstaller::installAndUninstall()
{
    QFETCH(QString, saverChosenSince);
    const QString installedFile = QDir(wine.systemFolder()).filePath(QStringLiteral("Lumbo3.scr"));
    install();
    if (QTest::currentTestFailed())
        return;

    QFile installed(installedFile);
    QVERIFY2(installed.open(QIODevice::ReadOnly), "no Lumbo3.scr in the system folder");
    QFile built(program);
    QVERIFY(built.open(QIODevice::ReadOnly));
    QVERIFY2(installed.readAll() == built.readAll(), "the installed file is not the program");
    installed.close();

    QCOMPARE(registryValue(uninstallKey, QStringLiteral("DisplayName")),
             QStringLiteral("Lumbo3 screen saver"));
    QCOMPARE(registryValue(uninstallKey, QStringLiteral("DisplayVersion")),
             QStringLiteral(LUMBO_VERSION));
    QCOMPARE(registryValue(uninstallKey, QStringLiteral("DisplayIcon")),
             installedSaver + QStringLiteral(",0"));
    // Run in place, as Add/Remove Programs and the deployment tools wait for them.
    const QString inPlace = QStringLiteral(" _?=") + installFolder;
    QCOMPARE(registryValue(uninstallKey, QStringLiteral("UninstallString")),
             QLatin1Char('"') + installFolder + QStringLiteral("\\uninstall.exe\"") + inPlace);
    QCOMPARE(registryValue(uninstallKey, QStringLiteral("QuietUninstallString")),
             QLatin1Char('"') + installFolder + QStringLiteral("\\uninstall.exe\" /S") + inPlace);
    QCOMPARE(registryValue(desktopKey, QStringLiteral("SCRNSAVE.EXE")), installedSaver);
    QCOMPARE(registryValue(desktopKey, QStringLiteral("ScreenSaveActive")), QStringLiteral("1"));

    if (!saverChosenSince.isEmpty())
        setRegistryValue(desktopKey, QStringLiteral("SCRNSAVE.EXE"), saverChosenSince);

    // All done once the registered command returns: no copy of it goes on working.
    QCOMPARE(runRegistered(QStringLiteral("QuietUninstallString")), 0);
    QVERIFY2(!QFileInfo::exists(installedFile), "Lumbo3.scr is still in the system folder");
    QVERIFY2(registryValue(uninstallKey, QStringLiteral("UninstallString")).isNull(),
             "the uninstall entry is still there");
    // The uninstaller's own file goes a moment after it ended, with its folder.
    const QString uninstallerFolder
        = QDir(wine.systemFolder()).filePath(QStringLiteral("../../Program Files/Lumbo3"));
    QDeadlineTimer deadline(uninstallerGoneMs);
    while (!deadline.hasExpired() && QFileInfo::exists(uninstallerFolder))
        QTest::qWait(100);
    QVERIFY2(!QFileInfo::exists(uninstallerFolder),
             qPrintable(QStringLiteral("the uninstaller's folder is still there, with: ")
                        + QDir(uninstallerFolder)
                              .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                              .join(QLatin1Char(' '))));

    if (saverChosenSince.isEmpty()) {
        QVERIFY(registryValue(desktopKey, QStringLiteral("SCRNSAVE.EXE")).isNull());
        QCOMPARE(registryValue(desktopKey, QStringLiteral("ScreenSaveActive")),
                 QStringLiteral("0"));
    } else {
        QCOMPARE(registryValue(desktopKey, QStringLiteral("SCRNSAVE.EXE")), saverChosenSince);
        QCOMPARE(registryValue(desktopKey, QStringLiteral("ScreenSaveActive")),
                 QStringLiteral("1"));
    }
}

void TestWinInstaller::runOverFileInUse_data()
{
    QTest::addColumn<bool>("upgrade"); // the installer run again, else the uninstaller
    QTest::addColumn<bool>("saverRuns"); // else another program holds the file open
    QTest::newRow("uninstall, the saver running") << false << true;
    QTest::newRow("uninstall, the file held open by another program") << false << false;
    QTest::newRow("upgrade, the saver running") << true << true;
    QTest::newRow("upgrade, the file held open by another program") << true << false;
}

// The saver running holds its file, which Windows will neither delete nor replace: the
// uninstaller and the installer run again (an upgrade) end it, and the file goes or the new
// version takes its place at once. A file that something else holds is marked to go, or to be
// replaced, when the system next starts, and the exit code says that a restart completes it.
// The old version is the program with bytes after it, which Windows ignores.
void TestWinInstaller::runOverFileInUse()
{
    QFETCH(bool, upgrade);
    QFETCH(bool, saverRuns);
    const QString installedFile = QDir(wine.systemFolder()).filePath(QStringLiteral("Lumbo3.scr"));
    install();
    if (QTest::currentTestFailed())
        return;
    QFile built(program);
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QByteArray newVersion = built.readAll();
    {
        QFile older(installedFile);
        QVERIFY(older.open(QIODevice::Append));
        older.write(QByteArray(4096, 'o'));
    }
    // Where the run has done its work: the file gone, or the new version in its place.
    const auto done = [&] {
        QFile installed(installedFile);
        if (!upgrade)
            return !installed.exists();
        return installed.open(QIODevice::ReadOnly) && installed.readAll() == newVersion;
    };
    QVERIFY(!done());

    holdInstalledFile(saverRuns);
    if (QTest::currentTestFailed())
        return;

    int exitCode = -1;
    QByteArray output;
    QString error;
    if (upgrade) {
        QVERIFY2(wine.runWindows(installer, {QStringLiteral("/S")}, &exitCode, &output, &error),
                 qPrintable(error));
    } else {
        // The quiet command that the uninstall entry registers, as deployment tools run it.
        exitCode = runRegistered(QStringLiteral("QuietUninstallString"));
        QVERIFY2(registryValue(uninstallKey, QStringLiteral("DisplayName")).isNull(),
                 "the uninstall entry is still there");
    }
    // By the time either returns, the saver it ended is gone: no process of it, no window.
    if (saverRuns) {
        QVERIFY2(processEnded(holder.processId()), "returned while the old saver still runs");
        QVERIFY2(!probe({QStringLiteral("running")}), "the old saver still runs");
        QVERIFY2(!probe({QStringLiteral("shown")}), "a window of the old saver still shows");
    }
    if (saverRuns) {
        QCOMPARE(exitCode, 0);
        QVERIFY2(holder.state() == QProcess::NotRunning || holder.waitForFinished(endTimeoutMs),
                 "the saver still runs");
        QVERIFY2(done(),
                 upgrade ? "the old version is still in place"
                         : "Lumbo3.scr is still in the system folder");
        return;
    }
    // Wine hands on a Windows exit code as the exit status of a Unix process: its low byte.
    QCOMPARE(exitCode, restartRequired % 256);
    QVERIFY2(!done(), "the held file changed before the restart");
    QCOMPARE(holder.state(), QProcess::Running);
    holder.kill();
    QVERIFY(holder.waitForFinished(endTimeoutMs));
    QVERIFY2(!done(), "the file changed before the restart");
    QVERIFY2(wine.restart(&error), qPrintable(error));
    QVERIFY2(done(),
             upgrade ? "the old version is still in place after a restart"
                     : "Lumbo3.scr is still there after a restart");
}

// What a tool prints, or a null array when it fails.
QByteArray toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The images of an .ico file, each as it is stored.
QList<QByteArray> iconImages(const QByteArray &ico)
{
    QList<QByteArray> images;
    const auto number = [&](int at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(ico.at(at + i));
        return value;
    };
    const int count = ico.size() >= 6 ? int(number(4, 2)) : 0;
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const quint32 size = number(6 + 16 * i + 8, 4);
        const quint32 offset = number(6 + 16 * i + 12, 4);
        images.append(ico.mid(int(offset), int(size)));
    }
    return images;
}

void TestWinInstaller::ownResources_data()
{
    QTest::addColumn<bool>("uninstaller"); // else the installer itself
    QTest::newRow("the installer") << false;
    QTest::newRow("the uninstaller it writes") << true;
}

// Both carry the program's own icon (its images, not NSIS's) and a version block that names
// Lumbo3 and its version, as Explorer shows them.
void TestWinInstaller::ownResources()
{
    QFETCH(bool, uninstaller);
    if (QStandardPaths::findExecutable(QStringLiteral("wrestool")).isEmpty())
        QSKIP("wrestool (icoutils) is not installed");
    QString file = installer;
    if (uninstaller) {
        install();
        if (QTest::currentTestFailed())
            return;
        file = QDir(wine.systemFolder())
                   .filePath(QStringLiteral("../../Program Files/Lumbo3/uninstall.exe"));
    }
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));

    const QByteArray script
        = toolOutput(QStringLiteral("x86_64-w64-mingw32-windres"),
                     {QStringLiteral("-i"), file, QStringLiteral("-J"), QStringLiteral("coff"),
                      QStringLiteral("-O"), QStringLiteral("rc")});
    QVERIFY2(script.contains("VERSIONINFO"), "no version block");
    QVERIFY2(script.contains("VALUE \"ProductName\", \"Lumbo3\""), script.constData());
    QVERIFY2(script.contains("VALUE \"ProductVersion\", \"" LUMBO_VERSION "\""),
             script.constData());

    QFile icon(QStringLiteral(LUMBO_ICON));
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QList<QByteArray> wanted = iconImages(icon.readAll());
    QVERIFY(!wanted.isEmpty());
    QList<QByteArray> found;
    const QByteArray list = toolOutput(QStringLiteral("wrestool"), {QStringLiteral("-l"), file});
    const QRegularExpression iconEntry(QStringLiteral("--type=3 --name=(\\d+)"));
    for (auto match = iconEntry.globalMatch(QString::fromLatin1(list)); match.hasNext();) {
        const QString name = match.next().captured(1);
        found.append(
            toolOutput(QStringLiteral("wrestool"),
                       {QStringLiteral("-x"), QStringLiteral("--raw"), QStringLiteral("--type=3"),
                        QStringLiteral("--name=") + name, file}));
    }
    std::sort(wanted.begin(), wanted.end());
    std::sort(found.begin(), found.end());
    QCOMPARE(found.size(), wanted.size());
    QVERIFY2(found == wanted, "the icon's images are not the program's own");
}

void TestWinInstaller::holdInstalledFile(bool saverRuns)
{
    if (saverRuns) {
        wine.start(holder, installedSaver, {QStringLiteral("/s")});
        QDeadlineTimer deadline(showTimeoutMs);
        bool shown = false;
        while (!deadline.hasExpired() && holder.state() != QProcess::NotRunning
               && !(shown = probe({QStringLiteral("shown")})))
            QTest::qWait(500);
        QVERIFY2(shown, "the saver did not show");
    } else {
        wine.start(holder, probeProgram, {QStringLiteral("hold"), installedSaver});
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += holder.readAllStandardOutput()).contains("holding")
                                     || holder.state() == QProcess::NotRunning,
                                 showTimeoutMs);
        QVERIFY2(holder.state() == QProcess::Running, "the file is not held");
    }
}

// The same two holders of the file as for the uninstaller.
// Skipped (77 for ctest) where wine is missing.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    for (const char *command : {"wine", "wineboot", "wineserver"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(command)).isEmpty()) {
            std::printf("skipped: '%s' is not installed (scripts/install-deps.sh --tests)\n",
                        command);
            return 77;
        }
    }
    TestWinInstaller test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wininstaller.moc"
