#pragma once

#include <QObject>
#include <QString>

class QWidget;
class QWindow;

// How preview mode lives in the screen-saver host's window, whatever the preview shows, and how
// configuration mode's dialog belongs to it. The
// host's handle comes as decimal text; white space around it and a plus sign are accepted, and
// text that is not a number names no window.

// Waits, in half-second steps and for three seconds at most, until the handle names an existing
// window: a handle that names no window must not leave a process asleep for good, nor a window
// sized from a rectangle that was never read.
bool waitForHost(const QString &handle);

// Whether the handle names a window that exists now.
bool hostExists(const QString &handle);

// Makes `window` a frameless child of the host's window, at the host's origin with the size of
// its client area, which it follows from then on (HostSizeFollower), and ends the application
// once the host window is gone. False when the host refuses the window:
// the window is then left outside the host and must not be shown.
bool embedInHost(QWindow *window, const QString &handle);

// Shows `window`, a top-level window, centred on the host's window and owned by it, so that it
// stays above it. A handle that names no window (or none at all) shows it on its own.
void showOwnedBy(QWidget *window, const QString &handle);

// Ends the application once the host window is gone, checking ten times a second. It belongs to
// the window it is made for.
class HostWatch : public QObject
{
    Q_OBJECT

public:
    HostWatch(qint64 host, QObject *parent);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    qint64 hostWindow;
};
