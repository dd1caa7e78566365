/*
 * Runs real screen locks under a temporary user account and tells, by trying to grab the keyboard,
 * whether another client holds it. The constructor prepares the X connection, the account and its
 * home, and stops at the first step that fails, leaving the reason in problem. start() runs one
 * lock from the table as that user; endAll() kills the user's processes and waits for the keyboard
 * to come free. The destructor does the same before it removes the account.
 */
#include "screenlocks.h"

#include "runtool.h"
#include "waituntil.h"
#include "xcbreply.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QThread>

#include <signal.h>
#include <unistd.h>

namespace {

struct Locker
{
    QStringList command;
    // True for a daemon that locks only when told to, so start() has to send it commands
    // afterwards.
    bool isXScreenSaver = false;
};

const QMap<QString, Locker> lockers = {
    {"i3lock", {{"i3lock", "-n"}}},
    {"xsecurelock", {{"xsecurelock"}}},
    {"xtrlock", {{"xtrlock"}}},
    // Debian's slock carries file capabilities that an ordinary user cannot use here: a plain
    // copy of it runs.
    {"slock", {{"@WORK/slock"}}},
    {"XScreenSaver", {{"xscreensaver", "-no-splash"}, true}},
};

const char xscreensaverSettings[] = "mode: blank\nlock: True\nlockTimeout: 0:00:00\n"
                                    "timeout: 1:00:00\nsplash: False\nfade: False\nunfade: False\n";

// Runs a command to its end: whether it ended with exit code 0.
bool succeeds(const QStringList &command, const QByteArray &input = {})
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    if (!input.isEmpty())
        process.write(input);
    // Closes the command's input, so that one that reads to the end of it, as chpasswd does, can
    // finish.
    process.closeWriteChannel();
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

ScreenLocks::ScreenLocks()
{
    conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) {
        problem = QStringLiteral("no X display");
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    // keyboardHeld() grabs with this window. It is made before the check for root, so that probe
    // works without the account too.
    neverMapped = xcb_generate_id(conn);
    xcb_create_window(conn, 0, neverMapped, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(conn);
    if (geteuid() != 0) {
        problem = QStringLiteral("the locks run as a test user of their own, which only root can "
                                 "make");
        return;
    }
    // The locks run as another user, who must be able to enter this directory to reach the home
    // and the copy of slock.
    QFile::setPermissions(work.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                              | QFile::ExeOther);
    const QString name = QStringLiteral("lumbo3-lock-%1").arg(getpid());
    // Other tests may hold the user database's lock for a moment.
    if (!waitUntil(
            [&] {
                return succeeds({"useradd", "--home-dir", work.filePath("home"), "--create-home",
                                 "--shell", "/bin/sh", name});
            },
            10000)) {
        problem = QStringLiteral("the test user could not be made");
        return;
    }
    // Set only once the account exists: an empty user tells endAll() and the destructor that there
    // is none to clean up.
    user = name;
    if (!succeeds({"chpasswd"},
                  (user + ":Lumbo3-Lock-" + QString::number(getpid()) + "\n").toLatin1())) {
        problem = QStringLiteral("the test user got no password");
        return;
    }
    QFile settings(work.filePath("home/.xscreensaver"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(xscreensaverSettings) < 0) {
        problem = QStringLiteral("XScreenSaver's settings could not be written");
        return;
    }
    settings.close();
    runTool("chown", {user, settings.fileName()});
    if (!QFile::copy("/usr/bin/slock", work.filePath("slock")))
        problem = QStringLiteral("slock could not be copied");
}

ScreenLocks::~ScreenLocks()
{
    // userdel refuses a user who still has running processes, so they are ended first. The
    // connection closes last because endAll() still probes the keyboard through it.
    if (!user.isEmpty()) {
        endAll();
        waitUntil([&] { return succeeds({"userdel", user}); }, 10000);
    }
    xcb_disconnect(conn);
}

QStringList ScreenLocks::names()
{
    return lockers.keys();
}

QStringList ScreenLocks::asUser(const QStringList &command) const
{
    const QStringList environment
        = {"DISPLAY=" + qEnvironmentVariable("DISPLAY"), "HOME=" + work.filePath("home"),
           "USER=" + user, "LOGNAME=" + user, "PATH=/usr/bin:/bin"};
    // setpriv changes the user, then env -i drops the caller's environment, leaving the command
    // just the variables listed above.
    QStringList whole
        = QStringList{"setpriv", "--reuid", user, "--regid", user, "--init-groups", "env", "-i"}
        + environment + command;
    whole.replaceInStrings("@WORK", work.path());
    return whole;
}

bool ScreenLocks::start(const QString &name)
{
    // An unknown name gives a default Locker, whose empty command makes start() return false.
    const Locker locker = lockers.value(name);
    if (!isReady() || locker.command.isEmpty())
        return false;
    QStringList command = asUser(locker.command);
    lock = std::make_unique<QProcess>();
    lock->setProcessChannelMode(QProcess::ForwardedChannels);
    asked.start();
    lock->start(command.takeFirst(), command);
    if (!lock->waitForStarted(10000))
        return false;
    if (!locker.isXScreenSaver)
        return true;
    // The daemon answers once it runs; then it is told to lock.
    if (!waitUntil([&] { return succeeds(asUser({"xscreensaver-command", "-time"})); }, 20000))
        return false;
    // Started again, so that the time counts from the order to lock and not from the daemon's
    // start.
    asked.start();
    return succeeds(asUser({"xscreensaver-command", "-lock"}));
}

bool ScreenLocks::endAll()
{
    if (user.isEmpty())
        return !keyboardHeld();
    waitUntil(
        [&] {
            bool any = false;
            // Ended processes wait as zombies for their parent (this process, for the lock
            // itself) to take note: they count as gone.
            for (const QByteArray &pid :
                 runTool("pgrep", {"-u", user, "--runstates", "RSDT"}).split('\n')) {
                // Without a match pgrep exits with 1 and runTool() returns a null array; split()
                // makes one empty piece of it, which is skipped, so the loop ends.
                if (pid.trimmed().isEmpty())
                    continue;
                any = true;
                ::kill(pid.trimmed().toInt(), SIGKILL);
            }
            return !any;
        },
        10000);
    if (lock) {
        lock->waitForFinished(5000);
        lock.reset();
    }
    // The server may notice a killed client's going a little later, so the grab can outlast the
    // process.
    return waitUntil([&] { return !keyboardHeld(); }, 5000);
}

// While the keyboard is free, the server refuses this grab because the window is not viewable, so
// the probe disturbs nobody; while another client holds it, the answer is "already grabbed". No
// reply counts as not held.
bool ScreenLocks::keyboardHeld() const
{
    const auto reply = xcbReply(xcb_grab_keyboard_reply, conn,
                                xcb_grab_keyboard(conn, false, neverMapped, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
    return reply
        && (reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED
            || reply->status == XCB_GRAB_STATUS_FROZEN);
}
