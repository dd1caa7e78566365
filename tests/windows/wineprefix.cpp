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
        && boot({QStringLiteral("--init")}, error) && leaveWindowsUnmanaged(error);
}

bool WinePrefix::restart(QString *error)
{
    return run(QStringLiteral("wineserver"), {QStringLiteral("-k")}, 30000, nullptr, error)
        && run(QStringLiteral("wineserver"), {QStringLiteral("-w")}, 30000, nullptr, error)
        && run(QStringLiteral("wineserver"), {QStringLiteral("-p30")}, 30000, nullptr, error)
        && boot({}, error);
}

// Wine's boot says nothing of why it failed while its messages are off: its errors are let
// through, for the failure's text.
bool WinePrefix::boot(const QStringList &arguments, QString *error) const
{
    QProcessEnvironment withErrors = environment;
    withErrors.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("err+all"));
    return runIn(withErrors, QStringLiteral("wineboot"), arguments, 300000, nullptr, error,
                 nullptr);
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
    return runIn(environment, program, arguments, timeoutMs, exitCode, error, output);
}

bool WinePrefix::runIn(const QProcessEnvironment &runEnvironment, const QString &program,
                       const QStringList &arguments, int timeoutMs, int *exitCode, QString *error,
                       QByteArray *output) const
{
    QProcess process;
    process.setProcessEnvironment(runEnvironment);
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
        const QString ending = process.exitStatus() == QProcess::NormalExit
            ? QStringLiteral("exit code %1").arg(process.exitCode())
            : QStringLiteral("crashed");
        *error = QStringLiteral("%1 %2 failed (%3): %4")
                     .arg(program, arguments.join(QLatin1Char(' ')), ending,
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
