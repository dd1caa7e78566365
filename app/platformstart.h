#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// Watches the construction of the application object. When Qt cannot open the display or load a
// usable platform plugin, it prints several lines and aborts the process (a core dump) from
// inside that constructor, before the program could look at anything. While a guard is watching,
// Qt's messages are held back; a fatal one becomes one line on standard error and exit code 1.
// Once the application object exists, finish() hands the held messages on, and from then on
// every message of Qt's goes to standard error in Qt's format, but made printable and cut as the
// program's own lines are (passOn): Qt repeats arguments as they were given (an unknown -style),
// and they must not reach the terminal raw. Nor does Qt start a session bus for the program,
// which would outlive it (see the constructor).
class PlatformStartGuard
{
public:
    // The command line as main() has it: argv[0] names the program (nameProgramAfter), as the
    // application object does not exist yet when the line has to be written; the arguments and
    // the environment's values are the outside texts that lines show cut (cutInLines).
    PlatformStartGuard(int argc, char **argv);
    ~PlatformStartGuard();

    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;

    void finish();

    // Once the application object exists, before finish(): false when the platform it started on
    // has no screen to show on (offscreen, minimal), having said so in one line on standard error
    // and nothing else. A mode there would run unseen for good, with nothing to end it. Only the
    // program's modes are refused: the library itself draws on such platforms (tests and tools
    // render offscreen).
    bool platformShows();

private:
    struct HeldMessage
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void handleMessage(QtMsgType type, const QMessageLogContext &context,
                              const QString &text);
    static void passOnMessage(QtMsgType type, const QMessageLogContext &context,
                              const QString &text);
    [[noreturn]] void failStart(const QString &fatalText) const;
    static void sayNoDisplay(const QString &cause);

    std::vector<HeldMessage> held;
    bool watching = false;
};
