#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>

// Runs the real saver ("/s") and talks to it the way a user and the desktop do: through real X
// input (xdotool) and the clipboard (xclip). Every wait is bounded; a false result means that
// the saver did not get there in time, with a warning saying what was missing.
class SaverDriver
{
public:
    ~SaverDriver();

    // What start() waits for besides the windows: one of them having the keyboard focus, which
    // is how the saver gets keys without a window manager, or nothing more, as under a window
    // manager that keeps the focus where it was (the saver holds the keyboard all the same).
    enum class Await { Focus, Windows };

    // Starts the saver (this build's, or `program`) and waits until it shows `windowCount`
    // windows and, as asked, one of them has the keyboard focus.
    bool start(int windowCount, const QString &program = QStringLiteral(LUMBO_EXECUTABLE),
               Await await = Await::Focus);
    bool start(int windowCount, Await await)
    {
        return start(windowCount, QStringLiteral(LUMBO_EXECUTABLE), await);
    }

    // What the saver said on standard error so far, when kept (before start()); otherwise it goes
    // to the test's own.
    void keepStandardError() { keepsStandardError = true; }
    QByteArray standardError();
    // The lines of the saver's own in it, which start with its name; the library may add remarks
    // of its own.
    QByteArrayList saverLines();
    // Waits until the saver says a line of its own; false if it ends or says none in time.
    bool waitForSaverLine(int timeoutMs = 15000);

    // The visible saver windows, as X window ids, and their rectangles on the desktop.
    QStringList windows() const { return windowIds; }
    QRect geometry(const QString &window) const;

    // Waits until the saver's visible windows have exactly these rectangles, one window each, in
    // any order, and takes them as its windows from then on.
    bool waitForWindows(QList<QRect> rectangles);

    // One xdotool call, for example {"key", "shift+s"} or {"click", "1"}.
    bool xdotool(const QStringList &arguments) const;

    // Presses S and waits until the saver offers its frame on the clipboard.
    bool copyFrame();

    // Waits until the saver's event loop has handled everything sent to it so far. The saver
    // must own the clipboard (copyFrame): it answers a request for the clipboard's formats from
    // its event loop, which handles X events in order. The library merges mouse moves that are
    // queued together into one, so moves that count one by one each need this.
    bool sync() const;

    // One mouse move to (x, y) on the desktop, handled by the saver before this returns.
    bool move(int x, int y) const;

    // The image on the clipboard, as PNG, read by another client while the saver runs, once
    // there is one; empty if there is none when the time is up.
    QByteArray waitForClipboardPng(int timeoutMs = 30000);

    bool isRunning() const { return process.state() != QProcess::NotRunning; }
    // Waits for the saver to end by itself; false if it is still running after the timeout.
    bool waitForExit(int timeoutMs = 20000);
    // How it ended (processend.h).
    QString howEnded() const;

private:
    QStringList findWindows() const;
    template<typename Ready> bool waitFor(Ready ready, int timeoutMs);

    QProcess process;
    QStringList windowIds;
    bool keepsStandardError = false;
    QByteArray saidSoFar;
};
