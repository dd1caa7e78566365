#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

// A wine prefix of a test's own, made fresh for the run and removed with its server at the end.
// Every run of a program in it is bounded in time.
class WinePrefix
{
public:
    ~WinePrefix();

    // Starts the prefix's server and lets wineboot make the prefix (about 15 s).
    bool create(QString *error);

    // Ends every program in the prefix and starts it again, as a restart of the system would:
    // what was marked to go at the next start goes.
    bool restart(QString *error);

    // The prefix's 64-bit system folder on this machine's side, C:\windows\system32 in wine.
    QString systemFolder() const;

    void start(QProcess &process, const QString &program, const QStringList &arguments) const;

    // Runs a program to its end within the time given; its exit code goes to `exitCode` when
    // that is wanted, else anything but 0 is an error.
    bool run(const QString &program, const QStringList &arguments, int timeoutMs, int *exitCode,
             QString *error, QByteArray *output = nullptr) const;

    // A Windows program, run in this prefix.
    bool runWindows(const QString &program, const QStringList &arguments, int *exitCode,
                    QByteArray *output, QString *error) const;

private:
    bool boot(const QStringList &arguments, QString *error) const;
    bool leaveWindowsUnmanaged(QString *error);
    bool runIn(const QProcessEnvironment &runEnvironment, const QString &program,
               const QStringList &arguments, int timeoutMs, int *exitCode, QString *error,
               QByteArray *output) const;

    QTemporaryDir directory;
    QProcessEnvironment environment;
};

// Wine takes Unix paths for the program it starts; a Windows program is given its own path form.
QString windowsPath(const QString &path);
