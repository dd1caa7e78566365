/*
 * Checks hackPlace(), which turns a command line and a variable's text into a kind of place, a
 * window id, leftover arguments and a problem text, and startedAsHack(), which judges a program
 * path. QtTest calls each _data slot first, then runs the slot of the same name once per row.
 * QFETCH finds a column by its name and type, so both slots of a pair have to change together.
 * Everything is passed in as plain values, so the environment and the screen play no part.
 */
#include "hackplace.h"

#include <QtTest>

// Lets the enum travel in a QVariant, which the table's Kind column needs. It has to stand at
// global scope, before the first use of the column.
Q_DECLARE_METATYPE(HackPlace::Kind)

// Where the XScreenSaver hack draws, from its command line and XSCREENSAVER_WINDOW, and what it
// refuses or passes over.
class TestHackPlace : public QObject
{
    Q_OBJECT

private slots:
    void place_data();
    void place();
    void startedUnderTheHacksName_data();
    void startedUnderTheHacksName();
};

// Values are streamed in the order of the columns. In these rows the window is 0 unless the kind
// is HostWindow, and a problem is expected exactly where the kind is Nowhere.
void TestHackPlace::place_data()
{
    using Kind = HackPlace::Kind;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<quint32>("window");
    QTest::addColumn<QStringList>("notUnderstood");
    QTest::addColumn<bool>("problem");

    const QStringList none;
    // XScreenSaver itself: its window in the variable, -root on the command line or not.
    QTest::newRow("variable in hex")
        << none << "0x2a00007" << Kind::HostWindow << quint32(0x2a00007) << none << false;
    // 2 * 16 + 10 = 42: the prefix and the digits may both be upper case.
    QTest::newRow("variable in upper-case hex")
        << none << "0X2A" << Kind::HostWindow << quint32(42) << none << false;
    // The same window as 0x2a00007 above: 42 * 1048576 + 7.
    QTest::newRow("variable in decimal")
        << none << "44040199" << Kind::HostWindow << quint32(44040199) << none << false;
    QTest::newRow("-root and the variable")
        << QStringList{"-root"} << "0x2a00007" << Kind::HostWindow << quint32(0x2a00007) << none
        << false;
    QTest::newRow("largest id") << none << "0xffffffff" << Kind::HostWindow << quint32(0xffffffff)
                                << none << false;
    // The window on the command line, before the variable.
    QTest::newRow("-window-id hex") << QStringList{"-window-id", "0x1c00003"} << "0x2a00007"
                                    << Kind::HostWindow << quint32(0x1c00003) << none << false;
    QTest::newRow("--window-id decimal") << QStringList{"--window-id", "1234"} << ""
                                         << Kind::HostWindow << quint32(1234) << none << false;
    // The id comes last and still wins, so rank decides here and not position.
    QTest::newRow("-window-id before -window and -root")
        << QStringList{"-root", "-window", "-window-id", "77"} << "" << Kind::HostWindow
        << quint32(77) << none << false;
    // Windows of its own.
    QTest::newRow("-window") << QStringList{"-window"} << "" << Kind::OwnWindow << quint32(0)
                             << none << false;
    QTest::newRow("-window before the variable")
        << QStringList{"--window"} << "0x2a00007" << Kind::OwnWindow << quint32(0) << none << false;
    QTest::newRow("-root without a window")
        << QStringList{"-root"} << "" << Kind::WholeScreen << quint32(0) << none << false;
    // Not understood: said, and passed over.
    QTest::newRow("unknown options")
        << QStringList{"-fps", "-root", "extra", "-window-idx"} << "" << Kind::WholeScreen
        << quint32(0) << QStringList{"-fps", "extra", "-window-idx"} << false;
    // Nowhere to draw.
    QTest::newRow("nothing at all") << none << "" << Kind::Nowhere << quint32(0) << none << true;
    // The leftovers are still listed when there is a problem as well.
    QTest::newRow("only what it does not understand")
        << QStringList{"-fps"} << "" << Kind::Nowhere << quint32(0) << QStringList{"-fps"} << true;
    // A missing id is an error, with no falling back on the variable's usable window.
    QTest::newRow("-window-id without an id")
        << QStringList{"-window-id"} << "0x2a00007" << Kind::Nowhere << quint32(0) << none << true;
    QTest::newRow("window id 0") << QStringList{"-window-id", "0"} << "" << Kind::Nowhere
                                 << quint32(0) << none << true;
    // 2^32, one more than the largest id, must be refused and not cut down to 32 bits.
    QTest::newRow("window id past 32 bits") << QStringList{"-window-id", "0x100000000"} << ""
                                            << Kind::Nowhere << quint32(0) << none << true;
    QTest::newRow("decimal past 32 bits")
        << none << "4294967296" << Kind::Nowhere << quint32(0) << none << true;
    // A variable that can't be read isn't treated as unset: with an empty one, -root gives
    // WholeScreen.
    QTest::newRow("variable not a number")
        << QStringList{"-root"} << "window" << Kind::Nowhere << quint32(0) << none << true;
    QTest::newRow("bare 0x") << none << "0x" << Kind::Nowhere << quint32(0) << none << true;
    // QString's own number parsing skips the space and takes the plus sign, so it would let this
    // through as 42.
    QTest::newRow("sign and spaces")
        << QStringList{"-window-id", " +42"} << "" << Kind::Nowhere << quint32(0) << none << true;
    QTest::newRow("hex digits without 0x")
        << none << "2a00007" << Kind::Nowhere << quint32(0) << none << true;
}

void TestHackPlace::place()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(HackPlace::Kind, kind);
    QFETCH(quint32, window);
    QFETCH(QStringList, notUnderstood);
    QFETCH(bool, problem);

    // The rows leave out the program's path, which comes first as in
    // QCoreApplication::arguments(). It must not turn up in notUnderstood.
    arguments.prepend(QStringLiteral("/usr/libexec/xscreensaver/lumbo3"));
    const HackPlace place = hackPlace(arguments, variable);
    QCOMPARE(place.kind, kind);
    QCOMPARE(place.window, window);
    QCOMPARE(place.notUnderstood, notUnderstood);
    // Only whether there is a message is compared, so its wording can change freely.
    QCOMPARE(!place.problem.isEmpty(), problem);
}

// The directory doesn't matter, but the file name must match whole: a capital, an extension or a
// suffix makes it another program.
void TestHackPlace::startedUnderTheHacksName_data()
{
    QTest::addColumn<QByteArray>("programPath");
    QTest::addColumn<bool>("hack");

    QTest::newRow("the hack's link") << QByteArray("/usr/libexec/xscreensaver/lumbo3") << true;
    QTest::newRow("found on PATH") << QByteArray("lumbo3") << true;
    QTest::newRow("the program") << QByteArray("/usr/bin/Lumbo3") << false;
    QTest::newRow("the Windows program") << QByteArray("C:/Saver/lumbo3.scr") << false;
    QTest::newRow("a longer name") << QByteArray("/tmp/lumbo3-old") << false;
}

void TestHackPlace::startedUnderTheHacksName()
{
    QFETCH(QByteArray, programPath);
    QFETCH(bool, hack);
    QCOMPARE(startedAsHack(programPath.constData()), hack);
}

// Starts a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestHackPlace)
#include "tst_hackplace.moc"
