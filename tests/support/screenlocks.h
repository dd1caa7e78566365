#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <memory>

// The screen locks of Debian (i3lock, xsecurelock, xtrlock, slock, XScreenSaver's lock) on the
// test's X display, run as a test user of their own with a password, as slock refuses root and
// xtrlock an account without one. Made as root; the user, whatever it still runs and its home go
// with this object.
class ScreenLocks
{
public:
    ScreenLocks();
    ~ScreenLocks();
    ScreenLocks(const ScreenLocks &) = delete;
    ScreenLocks &operator=(const ScreenLocks &) = delete;

    // Whether the user and the display are there; if not, why.
    bool isReady() const { return problem.isEmpty(); }
    QString whyNotReady() const { return problem; }

    static QStringList names();

    // Starts the lock of that name and returns once it is asked to lock: at its start, or for
    // XScreenSaver once its daemon runs and has been told to lock. False if it could not be.
    bool start(const QString &name);
    // Milliseconds since the lock was asked to lock.
    qint64 sinceAsked() const { return asked.elapsed(); }
    // Whether the lock started last still runs.
    bool runs() const { return lock && lock->state() == QProcess::Running; }
    // Ends every process of the test user, by its id (locks ignore SIGTERM once locked, and
    // xsecurelock leaves a helper behind); true once the keyboard is free again.
    bool endAll();

    // Whether another client holds the keyboard, asked with a grab for a window that is never
    // mapped: the server answers "already grabbed" while another holds it and "not viewable"
    // otherwise, so asking never takes the keyboard from a lock that is about to grab it.
    bool keyboardHeld() const;

private:
    QStringList asUser(const QStringList &command) const;

    QTemporaryDir work;
    QString user;
    QString problem;
    xcb_connection_t *conn = nullptr;
    xcb_window_t neverMapped = XCB_NONE;
    std::unique_ptr<QProcess> lock;
    QElapsedTimer asked;
};
