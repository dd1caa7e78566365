#include "otherclient.h"
#include "processend.h"
#include "runtool.h"
#include "saverdriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

#include <memory>

namespace {

// Polls `ready` every 20 ms until it holds or the time is up.
template<typename Ready> bool waitUntil(Ready ready, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The screen locks of Debian, each as its user starts it. XScreenSaver's lock is its daemon's,
// which is asked to lock once it runs.
struct Locker
{
    QStringList command;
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

enum class Order { SaverFirst, LockFirst };

} // namespace

Q_DECLARE_METATYPE(Order)

// The saver and the screen locks people start over it, on one screen with no window manager, as
// an idle hook sets them up: a lock started while the saver shows gets the keyboard and ends the
// saver, and what is typed then reaches the lock alone; a saver started under a lock does not
// show. The locks run as an ordinary user with a password, as slock refuses root and xtrlock an
// account without one.
class TestLockers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void lockAndSaver_data();
    void lockAndSaver();

private:
    // Whether another client holds the keyboard: a test grab on a window of the test's own, let
    // go at once when the server gives it.
    bool keyboardHeld();
    bool startLock(const Locker &locker);
    bool lockRuns();
    // The environment of the test user's programs.
    QStringList asUser(const QStringList &command) const;
    QByteArray typedSoFar() const;

    QTemporaryDir work;
    QString user;
    std::unique_ptr<OtherClient> other;
    xcb_window_t probe = 0;
    std::unique_ptr<QProcess> terminal;
    std::unique_ptr<QProcess> lock;
    bool lockIsXScreenSaver = false;
};

void TestLockers::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("the locks run as a test user of their own, which only root can make");
    QVERIFY(work.isValid());
    QFile::setPermissions(work.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                              | QFile::ExeOther);
    user = QStringLiteral("lumbo3-lock-%1").arg(getpid());
    QProcess add;
    add.start("useradd",
              {"--home-dir", work.filePath("home"), "--create-home", "--shell", "/bin/sh", user});
    QVERIFY(add.waitForFinished(20000));
    if (add.exitCode() != 0) {
        const QByteArray why = add.readAllStandardError();
        user.clear();
        QFAIL(why.constData());
    }
    QProcess password;
    password.start("chpasswd");
    password.write((user + ":Lumbo3-Lock-" + QString::number(getpid()) + "\n").toLatin1());
    password.closeWriteChannel();
    QVERIFY(password.waitForFinished(10000) && password.exitCode() == 0);
    {
        QFile settings(work.filePath("home/.xscreensaver"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(xscreensaverSettings);
    }
    runTool("chown", {user, work.filePath("home/.xscreensaver")});
    QVERIFY(QFile::copy("/usr/bin/slock", work.filePath("slock")));

    other = std::make_unique<OtherClient>();
    QVERIFY(other->isOpen());
    probe = other->createWindow(QRect(-10, -10, 1, 1));

    // The session's window in front, with the keyboard: a terminal that keeps what is typed.
    terminal = std::make_unique<QProcess>();
    terminal->start("xterm",
                    {"-geometry", "40x10+20+20", "-e", "sh", "-c",
                     "stty -icanon -echo; exec cat > '" + work.filePath("typed") + "'"});
    QVERIFY(terminal->waitForStarted(10000));
    QString window;
    QVERIFY(waitUntil(
        [&] {
            window = QString::fromLatin1(
                         runTool("xdotool", {"search", "--onlyvisible", "--class", "xterm"}))
                         .section('\n', 0, 0);
            return !window.isEmpty();
        },
        20000));
    QVERIFY(!runTool("xdotool", {"windowfocus", "--sync", window}).isNull());
    // What the terminal reads is what it was given: a letter typed now reaches the file.
    QVERIFY(!runTool("xdotool", {"type", "ok"}).isNull());
    QVERIFY2(waitUntil([&] { return typedSoFar() == "ok"; }, 5000), typedSoFar().constData());
}

void TestLockers::cleanupTestCase()
{
    if (terminal) {
        terminal->kill();
        terminal->waitForFinished(5000);
    }
    if (user.isEmpty())
        return;
    cleanup();
    QProcess remove;
    for (int i = 0; i < 20; ++i) {
        remove.start("userdel", {user});
        if (remove.waitForFinished(10000) && remove.exitCode() == 0)
            break;
        QThread::msleep(500);
    }
}

// Locks ignore SIGTERM once locked, and xsecurelock leaves a helper behind: every process of the
// test user ends, by its id.
void TestLockers::cleanup()
{
    if (user.isEmpty())
        return;
    for (int i = 0; i < 50; ++i) {
        const QByteArrayList pids = runTool("pgrep", {"-u", user}).split('\n');
        bool any = false;
        for (const QByteArray &pid : pids) {
            if (pid.trimmed().isEmpty())
                continue;
            any = true;
            ::kill(pid.toInt(), SIGKILL);
        }
        if (!any)
            break;
        QThread::msleep(100);
    }
    if (lock) {
        lock->waitForFinished(5000);
        lock.reset();
    }
    QVERIFY2(waitUntil([&] { return !keyboardHeld(); }, 5000), "the keyboard is still held");
}

bool TestLockers::keyboardHeld()
{
    if (!other->grabKeyboard(probe))
        return true;
    other->ungrabKeyboard();
    return false;
}

QStringList TestLockers::asUser(const QStringList &command) const
{
    const QString home = work.filePath("home");
    return QStringList{"setpriv",
                       "--reuid",
                       user,
                       "--regid",
                       user,
                       "--init-groups",
                       "env",
                       "-i",
                       "DISPLAY=" + qEnvironmentVariable("DISPLAY"),
                       "HOME=" + home,
                       "USER=" + user,
                       "LOGNAME=" + user,
                       "PATH=/usr/bin:/bin"}
    + command;
}

QByteArray TestLockers::typedSoFar() const
{
    QFile typed(work.filePath("typed"));
    return typed.open(QIODevice::ReadOnly) ? typed.readAll() : QByteArray();
}

bool TestLockers::startLock(const Locker &locker)
{
    QStringList command = asUser(locker.command);
    command.replaceInStrings("@WORK", work.path());
    lock = std::make_unique<QProcess>();
    lock->setProcessChannelMode(QProcess::ForwardedChannels);
    lock->start(command.takeFirst(), command);
    if (!lock->waitForStarted(10000))
        return false;
    lockIsXScreenSaver = locker.isXScreenSaver;
    if (!locker.isXScreenSaver)
        return true;
    // The daemon answers once it runs; then it is asked to lock.
    const QStringList ask = asUser({"xscreensaver-command", "-lock"});
    return waitUntil(
        [&] {
            QProcess command;
            command.start(ask.first(), ask.mid(1));
            return command.waitForFinished(5000) && command.exitCode() == 0;
        },
        20000);
}

bool TestLockers::lockRuns()
{
    return lock && lock->state() == QProcess::Running && keyboardHeld();
}

void TestLockers::lockAndSaver_data()
{
    QTest::addColumn<QString>("locker");
    QTest::addColumn<Order>("order");
    for (auto locker = lockers.begin(); locker != lockers.end(); ++locker) {
        QTest::addRow("saver first, then %s", qPrintable(locker.key()))
            << locker.key() << Order::SaverFirst;
        QTest::addRow("%s first, then the saver", qPrintable(locker.key()))
            << locker.key() << Order::LockFirst;
    }
}

void TestLockers::lockAndSaver()
{
    QFETCH(QString, locker);
    QFETCH(Order, order);
    const QByteArray typedBefore = typedSoFar();

    if (order == Order::SaverFirst) {
        SaverDriver saver;
        QVERIFY(saver.start(1));
        QVERIFY(startLock(lockers.value(locker)));
        // XScreenSaver's daemon is told to lock only once it runs: its three seconds start there.
        QVERIFY2(waitUntil([&] { return keyboardHeld(); }, 3000),
                 "the lock did not get the keyboard");
        QVERIFY2(saver.waitForExit(3000), "the saver is still running");
        QCOMPARE(saver.howEnded(), endedWith(0));
    } else {
        QVERIFY(startLock(lockers.value(locker)));
        QVERIFY2(waitUntil([&] { return keyboardHeld(); }, 15000),
                 "the lock did not get the keyboard");
        // XScreenSaver maps its windows a while after it holds the keyboard: the saver starts
        // once the lock has mapped nothing for half a second.
        other->watchDesktop();
        QVERIFY2(waitUntil(
                     [&] {
                         QThread::msleep(500);
                         return other->takeMappedOnDesktop().isEmpty();
                     },
                     10000),
                 "the lock goes on mapping windows");
        QProcess saver;
        saver.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        saver.start(LUMBO_EXECUTABLE, {"/s"});
        QVERIFY(saver.waitForFinished(10000));
        const qint64 tookMs = clock.elapsed();
        QCOMPARE(howEnded(saver), endedWith(3));
        QVERIFY2(tookMs < 1000, qPrintable(QStringLiteral("it took %1 ms").arg(tookMs)));
        QByteArrayList said;
        for (const QByteArray &line : saver.readAllStandardError().split('\n')) {
            if (line.startsWith("Lumbo3:"))
                said.append(line);
        }
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith("Lumbo3: another program holds the keyboard"),
                 said.first().constData());
        // Nothing of the saver's was ever mapped.
        QCOMPARE(other->takeMappedOnDesktop().size(), 0);
    }

    // What the user types now reaches the lock alone, and the lock goes on.
    QVERIFY(!runTool("xdotool", {"type", "abc"}).isNull());
    QTest::qWait(300);
    QCOMPARE(typedSoFar(), typedBefore);
    QVERIFY2(lockRuns(), "the lock no longer runs");
}

QTEST_GUILESS_MAIN(TestLockers)
#include "tst_lockers.moc"
