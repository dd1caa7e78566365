#include "otherclient.h"
#include "processend.h"
#include "refusedstart.h"
#include "runtool.h"
#include "saverdriver.h"
#include "screenlocks.h"
#include "waituntil.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

enum class Order { SaverFirst, LockFirst };

} // namespace

Q_DECLARE_METATYPE(Order)

// The saver and the screen locks people start over it, on one screen with no window manager, as
// an idle hook sets them up: a lock started while the saver shows gets the keyboard and ends the
// saver, and what is typed then reaches the lock alone; a saver started under a lock does not
// show.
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
    QByteArray typedSoFar() const;

    QTemporaryDir work;
    std::unique_ptr<ScreenLocks> locks;
    std::unique_ptr<OtherClient> other;
    std::unique_ptr<QProcess> terminal;
};

void TestLockers::initTestCase()
{
    locks = std::make_unique<ScreenLocks>();
    if (!locks->isReady())
        QSKIP(qPrintable(locks->whyNotReady()));
    other = std::make_unique<OtherClient>();
    QVERIFY(other->isOpen());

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
    locks.reset();
}

void TestLockers::cleanup()
{
    QVERIFY2(locks->endAll(), "the keyboard is still held");
}

QByteArray TestLockers::typedSoFar() const
{
    QFile typed(work.filePath("typed"));
    return typed.open(QIODevice::ReadOnly) ? typed.readAll() : QByteArray();
}

void TestLockers::lockAndSaver_data()
{
    QTest::addColumn<QString>("locker");
    QTest::addColumn<Order>("order");
    for (const QString &locker : ScreenLocks::names()) {
        QTest::addRow("saver first, then %s", qPrintable(locker)) << locker << Order::SaverFirst;
        QTest::addRow("%s first, then the saver", qPrintable(locker)) << locker << Order::LockFirst;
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
        QVERIFY(locks->start(locker));
        // Three seconds from the moment the lock was asked to lock.
        const int lockWithinMs = int(std::max<qint64>(3000 - locks->sinceAsked(), 0));
        QVERIFY2(waitUntil([&] { return locks->keyboardHeld(); }, lockWithinMs),
                 "the lock did not get the keyboard");
        QVERIFY2(saver.waitForExit(3000), "the saver is still running");
        QCOMPARE(saver.howEnded(), endedWith(0));
    } else {
        QVERIFY(locks->start(locker));
        QVERIFY2(waitUntil([&] { return locks->keyboardHeld(); }, 15000),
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
        const QString problem = refusedStartProblem("Lumbo3: another program holds the keyboard");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Nothing of the saver's was ever mapped.
        QCOMPARE(other->takeMappedOnDesktop().size(), 0);
    }

    // What the user types now reaches the lock alone, and the lock goes on.
    QVERIFY(!runTool("xdotool", {"type", "abc"}).isNull());
    QTest::qWait(300);
    QCOMPARE(typedSoFar(), typedBefore);
    QVERIFY2(locks->runs() && locks->keyboardHeld(), "the lock no longer holds");
}

QTEST_GUILESS_MAIN(TestLockers)
#include "tst_lockers.moc"
