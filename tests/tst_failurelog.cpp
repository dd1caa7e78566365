/*
 * Checks which places are chosen for the failure log and how the log is written to them. The
 * functions that choose take the folders as arguments, so the Linux and the Windows rules are both
 * tested in one program with made-up paths. Their result is a list in order of preference, the
 * same form that writeFailureLogAt() takes. The writing tests use real files in a temporary folder
 * of their own, which is removed when the test ends.
 */
#include "failurelog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where the failure log goes. On Linux: beside a program run from anywhere but /usr (a build tree),
// and in the user's state folder for a program installed under /usr. On Windows: beside the
// program, and where that cannot be written, in the user's local application data (under wine:
// tests/windows/failure-log.sh).
class TestFailureLog : public QObject
{
    Q_OBJECT

private slots:
    void placeOnLinux_data();
    void placeOnLinux();
    void placesOnWindows_data();
    void placesOnWindows();
    void writingMakesTheFolderAndReplaces();
    void writingWhereNothingCanBeWritten();
    void writingGoesOnToTheNextPlace();
};

void TestFailureLog::placeOnLinux_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("stateHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("log");

    // A state folder is given here and still not used: the program's own folder decides first.
    QTest::newRow("build tree") << "/home/ann/lumbo/build"
                                << "/home/ann/state"
                                << "/home/ann"
                                << "/home/ann/lumbo/build/Lumbo2.log";
    QTest::newRow("installed, default state folder") << "/usr/bin"
                                                     << ""
                                                     << "/home/ann"
                                                     << "/home/ann/.local/state/lumbo3/Lumbo2.log";
    // The trailing slash must not end up doubled in the path.
    QTest::newRow("installed, XDG_STATE_HOME") << "/usr/bin"
                                               << "/var/state/ann/"
                                               << "/home/ann"
                                               << "/var/state/ann/lumbo3/Lumbo2.log";
    QTest::newRow("installed, relative XDG_STATE_HOME is ignored")
        << "/usr/bin"
        << "state"
        << "/home/ann"
        << "/home/ann/.local/state/lumbo3/Lumbo2.log";
    // Anything below /usr counts as installed, not just /usr/bin.
    QTest::newRow("installed under /usr/local") << "/usr/local/bin"
                                                << ""
                                                << "/root"
                                                << "/root/.local/state/lumbo3/Lumbo2.log";
    // A bare prefix test would take "/usrdata" for "/usr"; the match has to end at a folder
    // boundary.
    QTest::newRow("a folder that only starts like /usr") << "/usrdata/bin"
                                                         << ""
                                                         << "/home/ann"
                                                         << "/usrdata/bin/Lumbo2.log";
}

void TestFailureLog::placeOnLinux()
{
    QFETCH(QString, programDir);
    QFETCH(QString, stateHome);
    QFETCH(QString, home);
    QFETCH(QString, log);
    // Compared with a list of one entry, so a second, fallback place on Linux would fail.
    QCOMPARE(failureLogPlacesOnLinux(programDir, stateHome, home), QStringList{log});
}

void TestFailureLog::placesOnWindows_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("localAppData");
    QTest::addColumn<QStringList>("places");

    // Both places are listed whether or not the first can be written; finding that out is left to
    // the writing.
    QTest::newRow("the system folder")
        << "C:/Windows/System32"
        << "C:/Users/ann/AppData/Local"
        << QStringList{"C:/Windows/System32/Lumbo2.log",
                       "C:/Users/ann/AppData/Local/Lumbo3/Lumbo2.log"};
    QTest::newRow("a folder of the user's own")
        << "C:/Program Files/Lumbo3"
        << "C:/Users/ann/AppData/Local/"
        << QStringList{"C:/Program Files/Lumbo3/Lumbo2.log",
                       "C:/Users/ann/AppData/Local/Lumbo3/Lumbo2.log"};
    // With no folder given the second place is dropped, rather than becoming a path that starts at
    // the root.
    QTest::newRow("no local application data")
        << "C:/Windows/System32"
        << "" << QStringList{"C:/Windows/System32/Lumbo2.log"};
}

void TestFailureLog::placesOnWindows()
{
    QFETCH(QString, programDir);
    QFETCH(QString, localAppData);
    QFETCH(QStringList, places);
    QCOMPARE(failureLogPlacesOnWindows(programDir, localAppData), places);
}

void TestFailureLog::writingMakesTheFolderAndReplaces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither "state" nor "lumbo3" exists yet, so two levels of folders have to be made.
    const QString path = dir.filePath(QStringLiteral("state/lumbo3/Lumbo2.log"));
    QVERIFY(writeFailureLogAt({path}, "the first, longer failure\n"));
    // Shorter than the first text on purpose: 7 bytes over 26. Without truncation the last 19
    // bytes of the old log would remain and the comparison below would fail.
    QVERIFY(writeFailureLogAt({path}, "second\n"));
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
    // Opening for writing creates the empty file. A file in a folder's place stops even a user
    // whom permissions would not, such as root.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!writeFailureLogAt({dir.filePath(QStringLiteral("lumbo3/Lumbo2.log"))}, "failure\n"));
}

// A place that cannot be written hands the log on to the next, as the system folder hands it on
// to the user's own on Windows; the log is written once.
void TestFailureLog::writingGoesOnToTheNextPlace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("system")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The first place is blocked by the file, the second needs two new folders, and the third
    // could be written at once. The third staying absent therefore shows that writing stops at the
    // first success.
    const QStringList places{dir.filePath(QStringLiteral("system/Lumbo2.log")),
                             dir.filePath(QStringLiteral("local/Lumbo3/Lumbo2.log")),
                             dir.filePath(QStringLiteral("third/Lumbo2.log"))};
    QVERIFY(writeFailureLogAt(places, "failure\n"));
    QFile log(places.at(1));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("failure\n"));
    QVERIFY(!QFileInfo::exists(places.at(2)));
}

// Needs no display: the program runs on a QCoreApplication, as only paths and files are involved.
QTEST_GUILESS_MAIN(TestFailureLog)
#include "tst_failurelog.moc"
