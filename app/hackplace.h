#pragma once

#include <QStringList>
#include <QtGlobal>

// The command line of the program run as an XScreenSaver hack, read the way XScreenSaver's hacks
// read theirs (each option with one dash or two):
//   -window-id ID   inside that window (hex such as 0x2a00007, or decimal)
//   -window         in a resizable window of its own
//   -root           inside the window in XSCREENSAVER_WINDOW when XScreenSaver names one, else on
//                   the root window (or the virtual root a window manager puts over it)
//   nothing         inside the window in XSCREENSAVER_WINDOW, else a window of its own
//   -fps            the frame rate over the picture, in a corner
//   -delay N, -install    accepted; they have no meaning for this program
//   -help, -h       the usage
// A window named with -window-id comes before -window, -window before the variable, the variable
// before -root. -display, -geometry and -visual are the toolkit's: it takes them off the command
// line before it reaches here (-geometry places the window of -window).
struct HackPlace
{
    enum class Kind {
        HostWindow, // inside `window`, which belongs to someone else
        OwnWindow, // a resizable window of the program's own
        DesktopRoot, // on the root window, or the virtual root over it
    };

    Kind kind = Kind::OwnWindow;
    quint32 window = 0;
};

struct HackCommandLine
{
    // -help: the usage on standard output, and the hack ends with 0.
    bool help = false;
    // Why the command line cannot be followed (an option it does not know, an option without its
    // value, a window id that is none): said with the usage on standard error; the hack ends with
    // 1. Empty when it can be.
    QString refusal;
    HackPlace place;
    // -fps
    bool frameRate = false;
    // Options given that mean nothing here, as typed, in order.
    QStringList passedOver;
};

// `arguments` as QCoreApplication::arguments() gives them (the program first, the toolkit's own
// options already taken out); `windowVariable` is XSCREENSAVER_WINDOW, empty when unset.
HackCommandLine hackCommandLine(const QStringList &arguments, const QString &windowVariable);

// Whether the command line asks for the usage: the hack then prints it without opening the
// display. Any argument will do, as no option takes "-help" for its value.
bool asksForHackUsage(const QStringList &arguments);

// The usage, one line an element.
QStringList hackUsage();

// Whether the program was started as the XScreenSaver hack: under the hack's name "lumbo3",
// through the link that the install puts among XScreenSaver's hacks.
bool startedAsHack(const char *programPath);
