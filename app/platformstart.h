#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// Watches the construction of the application object. When Qt cannot open the display or load a
// usable platform plugin, it prints several lines and aborts the process (a core dump) from
// inside that constructor, before the program could look at anything. While a guard is watching,
// Qt's messages are held back; a fatal one becomes one line on standard error and exit code 1.
// Once the application object exists, finish() hands the held messages on as Qt would have
// printed them.
class PlatformStartGuard
{
public:
    // `programPath` is argv[0], which names the program (nameProgramAfter): the application
    // object does not exist yet when the line has to be written.
    explicit PlatformStartGuard(const char *programPath);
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
    [[noreturn]] void failStart(const QString &fatalText) const;
    static void sayNoDisplay(const QString &cause);

    QtMessageHandler previousHandler = nullptr;
    std::vector<HeldMessage> held;
    bool watching = false;
};
