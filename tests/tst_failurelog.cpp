#include "glsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where the failure log goes: beside a program run from anywhere but /usr (a build tree, the
// Windows folder), and in the user's state folder for a program installed under /usr.
class TestFailureLog : public QObject
{
    Q_OBJECT

private slots:
    void place_data();
    void place();
    void writingMakesTheFolderAndReplaces();
    void writingWhereNothingCanBeWritten();
};

void TestFailureLog::place_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("stateHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("log");

    QTest::newRow("build tree") << "/home/ann/lumbo/build"
                                << "/home/ann/state"
                                << "/home/ann"
                                << "/home/ann/lumbo/build/Lumbo2.log";
    QTest::newRow("Windows folder") << "C:/Program Files/Lumbo3"
                                    << ""
                                    << "C:/Users/ann"
                                    << "C:/Program Files/Lumbo3/Lumbo2.log";
    QTest::newRow("installed, default state folder") << "/usr/bin"
                                                     << ""
                                                     << "/home/ann"
                                                     << "/home/ann/.local/state/lumbo3/Lumbo2.log";
    QTest::newRow("installed, XDG_STATE_HOME") << "/usr/bin"
                                               << "/var/state/ann/"
                                               << "/home/ann"
                                               << "/var/state/ann/lumbo3/Lumbo2.log";
    QTest::newRow("installed, relative XDG_STATE_HOME is ignored")
        << "/usr/bin"
        << "state"
        << "/home/ann"
        << "/home/ann/.local/state/lumbo3/Lumbo2.log";
    QTest::newRow("installed under /usr/local") << "/usr/local/bin"
                                                << ""
                                                << "/root"
                                                << "/root/.local/state/lumbo3/Lumbo2.log";
    QTest::newRow("a folder that only starts like /usr") << "/usrdata/bin"
                                                         << ""
                                                         << "/home/ann"
                                                         << "/usrdata/bin/Lumbo2.log";
}

void TestFailureLog::place()
{
    QFETCH(QString, programDir);
    QFETCH(QString, stateHome);
    QFETCH(QString, home);
    QFETCH(QString, log);
    QCOMPARE(failureLogPathFor(programDir, stateHome, home), log);
}

void TestFailureLog::writingMakesTheFolderAndReplaces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("state/lumbo3/Lumbo2.log"));
    QVERIFY(writeFailureLog(path, "the first, longer failure\n"));
    QVERIFY(writeFailureLog(path, "second\n"));
    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("second\n"));
}

void TestFailureLog::writingWhereNothingCanBeWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file stands where the log's folder would have to be.
    QFile blocker(dir.filePath(QStringLiteral("lumbo3")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!writeFailureLog(dir.filePath(QStringLiteral("lumbo3/Lumbo2.log")), "failure\n"));
}

QTEST_GUILESS_MAIN(TestFailureLog)
#include "tst_failurelog.moc"
