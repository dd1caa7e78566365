#pragma once

#include <QStringList>
#include <QtGlobal>

// Where the program draws when it runs as an XScreenSaver hack, worked out from the hack's
// command line and XScreenSaver's environment the way hacks conventionally do it:
//   -window-id ID, --window-id ID   inside that window (hex such as 0x2a00007, or decimal)
//   -window                         in a resizable window of its own
//   -root                           inside the window in XSCREENSAVER_WINDOW when XScreenSaver
//                                   names one, else over the whole screen
//   nothing                         inside the window in XSCREENSAVER_WINDOW
// Options on the command line come before the variable; a window named with -window-id before
// -window, and -window before -root.
struct HackPlace
{
    enum class Kind {
        HostWindow, // inside `window`, which belongs to someone else
        OwnWindow, // a resizable window of the program's own
        WholeScreen, // a frameless window of its own over the whole screen
        Nowhere, // nothing says where: `problem` says so, and the hack ends with 2
    };

    Kind kind = Kind::Nowhere;
    quint32 window = 0;
    // Set when the hack cannot run: no place at all, or a window id that is none.
    QString problem;
    // Arguments the hack does not understand, in order; it says so and goes on.
    QStringList notUnderstood;
};

// `arguments` as QCoreApplication::arguments() gives them (the program first, Qt's own options
// already taken out); `windowVariable` is XSCREENSAVER_WINDOW, empty when unset.
HackPlace hackPlace(const QStringList &arguments, const QString &windowVariable);

// Whether the program was started as the XScreenSaver hack: under the hack's name "lumbo3",
// through the link that the install puts among XScreenSaver's hacks.
bool startedAsHack(const char *programPath);
