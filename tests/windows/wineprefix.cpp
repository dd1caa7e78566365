#include "wineprefix.h"

#include <QDir>
#include <QProcess>

bool WinePrefix::create(QString *error)
{
    if (!directory.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), directory.path());
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No prompts for Mono or Gecko, no menu entries: nothing here needs them.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                       QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    // The server stays between the runs of the test, and goes by itself 30 s after the last one
    // even if the test is killed. Started first: it is the prefix's only server.
    return run(QStringLiteral("wineserver"), {QStringLiteral("-p30")}, 30000, nullptr, error)
        && run(QStringLiteral("wineboot"), {QStringLiteral("--init")}, 300000, nullptr, error)
        && leaveWindowsUnmanaged(error);
}

bool WinePrefix::restart(QString *error)
{
    return run(QStringLiteral("wineserver"), {QStringLiteral("-k")}, 30000, nullptr, error)
        && run(QStringLiteral("wineserver"), {QStringLiteral("-w")}, 30000, nullptr, error)
        && run(QStringLiteral("wineserver"), {QStringLiteral("-p30")}, 30000, nullptr, error)
        && run(QStringLiteral("wineboot"), {}, 300000, nullptr, error);
}

// Windows has no X window manager. Wine hands a full-screen window to one all the same and, on a
// display without one, waits two seconds each time such a window is hidden for a withdrawal that
// never comes, which would hide how fast the saver really leaves the screen. Its X11 driver is
// told to keep every window to itself, as Windows does.
bool WinePrefix::leaveWindowsUnmanaged(QString *error)
{
    return run(QStringLiteral("wine"),
               {QStringLiteral("reg"), QStringLiteral("add"),
                QStringLiteral("HKCU\\Software\\Wine\\X11 Driver"), QStringLiteral("/v"),
                QStringLiteral("Managed"), QStringLiteral("/d"), QStringLiteral("N"),
                QStringLiteral("/f")},
               60000, nullptr, error);
}

WinePrefix::~WinePrefix()
{
    if (!environment.isEmpty()) {
        QString ignored;
        run(QStringLiteral("wineserver"), {QStringLiteral("-k")}, 30000, nullptr, &ignored);
        run(QStringLiteral("wineserver"), {QStringLiteral("-w")}, 30000, nullptr, &ignored);
    }
}

QString WinePrefix::systemFolder() const
{
    return directory.filePath(QStringLiteral("drive_c/windows/system32"));
}

void WinePrefix::start(QProcess &process, const QString &program,
                       const QStringList &arguments) const
{
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("wine"), QStringList(program) + arguments);
}

bool WinePrefix::run(const QString &program, const QStringList &arguments, int timeoutMs,
                     int *exitCode, QString *error, QByteArray *output) const
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        *error = QStringLiteral("%1 did not finish within %2 s").arg(program).arg(timeoutMs / 1000);
        return false;
    }
    if (output)
        *output = process.readAll();
    if (exitCode) {
        *exitCode = process.exitCode();
        return process.exitStatus() == QProcess::NormalExit;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3")
                     .arg(program, arguments.join(QLatin1Char(' ')),
                          QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool WinePrefix::runWindows(const QString &program, const QStringList &arguments, int *exitCode,
                            QByteArray *output, QString *error) const
{
    return run(QStringLiteral("wine"), QStringList(program) + arguments, 180000, exitCode, error,
               output);
}

QString windowsPath(const QString &path)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(path).replace(QLatin1Char('/'), "\\");
}
