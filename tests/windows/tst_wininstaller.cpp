// The Windows installer as a user or an administrator's tools run it, silently (/S), in a fresh
// wine prefix: it puts Lumbo3.scr into the system folder, registers its uninstaller under
// Add/Remove Programs and makes Lumbo3 the current saver; the uninstaller, also run silently,
// takes all of it away again, and leaves a saver chosen since then alone.

#include "wineprefix.h"

#include <QtTest>

#include <cstdio>

namespace {

const QString program = QStringLiteral(LUMBO_WINDOWS_PROGRAM);
const QString installer = QStringLiteral(LUMBO_WINDOWS_INSTALLER);

const QString uninstallKey
    = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumbo3");
const QString desktopKey = QStringLiteral("HKCU\\Control Panel\\Desktop");
const QString installedSaver = QStringLiteral("C:\\windows\\system32\\Lumbo3.scr");

// The uninstaller hands its work to a copy of itself and returns at once: its results are
// waited for, within this bound.
constexpr int uninstallTimeoutMs = 60000;

} // namespace

class TestWinInstaller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installAndUninstall_data();
    void installAndUninstall();

private:
    // The value's data, or a null string when the key or the value is not there.
    QString registryValue(const QString &key, const QString &name);
    void setRegistryValue(const QString &key, const QString &name, const QString &data);

    WinePrefix wine;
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

    int exitCode = -1;
    QByteArray output;
    QString error;
    QVERIFY2(wine.runWindows(installer, {QStringLiteral("/S")}, &exitCode, &output, &error),
             qPrintable(error));
    QCOMPARE(exitCode, 0);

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
    const QString uninstallString = registryValue(uninstallKey, QStringLiteral("UninstallString"));
    QVERIFY2(uninstallString.startsWith(QLatin1Char('"'))
                 && uninstallString.endsWith(QStringLiteral("uninstall.exe\"")),
             qPrintable(uninstallString));
    QCOMPARE(registryValue(desktopKey, QStringLiteral("SCRNSAVE.EXE")), installedSaver);
    QCOMPARE(registryValue(desktopKey, QStringLiteral("ScreenSaveActive")), QStringLiteral("1"));

    if (!saverChosenSince.isEmpty())
        setRegistryValue(desktopKey, QStringLiteral("SCRNSAVE.EXE"), saverChosenSince);

    const QString uninstaller = uninstallString.mid(1, uninstallString.size() - 2);
    QVERIFY2(wine.runWindows(uninstaller, {QStringLiteral("/S")}, &exitCode, &output, &error),
             qPrintable(error));
    QCOMPARE(exitCode, 0);
    QDeadlineTimer deadline(uninstallTimeoutMs);
    while (!deadline.hasExpired()
           && (QFileInfo::exists(installedFile)
               || !registryValue(uninstallKey, QStringLiteral("DisplayName")).isNull()))
        QTest::qWait(500);
    QVERIFY2(!QFileInfo::exists(installedFile), "Lumbo3.scr is still in the system folder");
    QVERIFY2(registryValue(uninstallKey, QStringLiteral("UninstallString")).isNull(),
             "the uninstall entry is still there");
    // The uninstaller's copy of itself goes last, with its folder.
    const QString uninstallerFolder
        = QDir(wine.systemFolder()).filePath(QStringLiteral("../../Program Files/Lumbo3"));
    while (!deadline.hasExpired() && QFileInfo::exists(uninstallerFolder))
        QTest::qWait(500);
    QVERIFY2(!QFileInfo::exists(uninstallerFolder), "the uninstaller's folder is still there");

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
