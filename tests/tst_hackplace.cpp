/*
 * Table-driven Qt tests for three functions that work out how the hack was started:
 * hackCommandLine(), asksForHackUsage() and startedAsHack(). Qt Test pairs a slot with the _data()
 * slot of the same name, runs that one first to build a table, then calls the test once per row.
 * QFETCH picks a row's values out by column name and type, so both must agree between the two
 * slots. Rows share no state.
 */
#include "hackplace.h"

#include <QtTest>

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the enum is declared
// to it here, at global scope as the macro requires and before its first use as a column type.
Q_DECLARE_METATYPE(HackPlace::Kind)

// The hack's command line with XSCREENSAVER_WINDOW: where it draws, what it refuses, what it
// passes over.
class TestHackPlace : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void asksForUsage_data();
    void asksForUsage();
    void startedUnderTheHacksName_data();
    void startedUnderTheHacksName();
};

void TestHackPlace::commandLine_data()
{
    using Kind = HackPlace::Kind;
    // Rows stream their eight values in the order of these columns, and Qt Test checks the types
    // at run time. That is why window ids are written quint32(0): a plain 0 would be an int and
    // stop the test.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<quint32>("window");
    QTest::addColumn<bool>("frameRate");
    QTest::addColumn<QStringList>("passedOver");
    QTest::addColumn<bool>("help");
    // Only whether there is a refusal text is compared, so its wording may change freely.
    QTest::addColumn<bool>("refused");

    const QStringList none;
    const Kind host = Kind::HostWindow;
    const Kind own = Kind::OwnWindow;
    const Kind root = Kind::DesktopRoot;
    // XScreenSaver itself: its window in the variable, -root on the command line or not.
    QTest::newRow("variable in hex")
        << none << "0x2a00007" << host << quint32(0x2a00007) << false << none << false << false;
    // 0x2A is 2 * 16 + 10 = 42, so both the capital X and the capital digit have to be understood.
    QTest::newRow("variable in upper-case hex")
        << none << "0X2A" << host << quint32(42) << false << none << false << false;
    // The same id as the hex row: 0x2a00007 is 42 * 1048576 + 7 = 44040199.
    QTest::newRow("variable in decimal")
        << none << "44040199" << host << quint32(44040199) << false << none << false << false;
    // The variable outranks -root. With the rows below, the order is -window-id, -window, the
    // variable, -root, and last a window of its own.
    QTest::newRow("-root and the variable")
        << QStringList{"-root"} << "0x2a00007" << host << quint32(0x2a00007) << false << none
        << false << false;
    // 4294967295 is the largest quint32; parsing into a signed 32-bit integer would lose it.
    QTest::newRow("largest id") << none << "0xffffffff" << host << quint32(0xffffffff) << false
                                << none << false << false;
    // The window on the command line, before the variable.
    QTest::newRow("-window-id hex") << QStringList{"-window-id", "0x1c00003"} << "0x2a00007" << host
                                    << quint32(0x1c00003) << false << none << false << false;
    QTest::newRow("--window-id decimal") << QStringList{"--window-id", "1234"} << "" << host
                                         << quint32(1234) << false << none << false << false;
    QTest::newRow("-window-id before -window and -root")
        << QStringList{"-root", "-window", "-window-id", "77"} << "" << host << quint32(77) << false
        << none << false << false;
    // Windows of its own, and the root.
    QTest::newRow("-window") << QStringList{"-window"} << "" << own << quint32(0) << false << none
                             << false << false;
    // Unlike -root, -window sets the variable aside, and the id in it must not leak into the
    // result.
    QTest::newRow("-window before the variable") << QStringList{"--window"} << "0x2a00007" << own
                                                 << quint32(0) << false << none << false << false;
    QTest::newRow("nothing at all: a window of its own")
        << none << "" << own << quint32(0) << false << none << false << false;
    QTest::newRow("-root without a window named")
        << QStringList{"-root"} << "" << root << quint32(0) << false << none << false << false;
    // What hacks are given besides the place.
    QTest::newRow("-fps") << QStringList{"-root", "-fps"} << "" << root << quint32(0) << true
                          << none << false << false;
    QTest::newRow("--fps in a host") << QStringList{"--fps"} << "0x2a00007" << host
                                     << quint32(0x2a00007) << true << none << false << false;
    // Only the option names are reported, spelled as given and in order; their values are consumed
    // silently. -install takes no value: if it swallowed the next argument, -root would be lost
    // and the kind would not be DesktopRoot.
    QTest::newRow("-delay, -install, -visual, -geometry passed over")
        << QStringList{"-delay",  "20000",   "-install",   "-root",
                       "-visual", "default", "--geometry", "640x480+10+10"}
        << "" << root << quint32(0) << false
        << QStringList{"-delay", "-install", "-visual", "--geometry"} << false << false;
    // The usage asked for, whatever else is given.
    QTest::newRow("-help") << QStringList{"-help"} << "" << own << quint32(0) << false << none
                           << true << false;
    QTest::newRow("--help") << QStringList{"--help"} << "" << own << quint32(0) << false << none
                            << true << false;
    QTest::newRow("-h with a place")
        << QStringList{"-root", "-h"} << "" << own << quint32(0) << false << none << true << false;
    // Refused: an option it does not know, one without its value, a window id that is none.
    QTest::newRow("unknown option") << QStringList{"-root", "-speed", "3"} << "" << own
                                    << quint32(0) << false << none << false << true;
    QTest::newRow("a word") << QStringList{"extra"} << "" << own << quint32(0) << false << none
                            << false << true;
    // Option names must match whole. Matching by prefix would take this for -window-id and accept
    // 5 as the window.
    QTest::newRow("near an option") << QStringList{"-window-idx", "5"} << "" << own << quint32(0)
                                    << false << none << false << true;
    QTest::newRow("-delay without a number")
        << QStringList{"-delay"} << "" << own << quint32(0) << false << none << false << true;
    QTest::newRow("-delay not a number") << QStringList{"-delay", "fast"} << "" << own << quint32(0)
                                         << false << none << false << true;
    // Although -delay is passed over, its value is still checked, and a negative one is refused.
    QTest::newRow("-delay negative")
        << QStringList{"-delay", "-5"} << "" << own << quint32(0) << false << none << false << true;
    // The missing id is not filled in from the variable, even though that holds a usable one.
    QTest::newRow("-window-id without an id") << QStringList{"-window-id"} << "0x2a00007" << own
                                              << quint32(0) << false << none << false << true;
    // X reserves 0 for "no window", and the results above use 0 where no id was given.
    QTest::newRow("window id 0") << QStringList{"-window-id", "0"} << "" << own << quint32(0)
                                 << false << none << false << true;
    // 0x100000000 is 2 to the power 32, one past the largest id; cut to 32 bits it would turn into
    // 0.
    QTest::newRow("window id past 32 bits") << QStringList{"-window-id", "0x100000000"} << "" << own
                                            << quint32(0) << false << none << false << true;
    QTest::newRow("decimal past 32 bits")
        << none << "4294967296" << own << quint32(0) << false << none << false << true;
    // A bad variable is refused even though -root alone would name a valid place.
    QTest::newRow("variable not a number")
        << QStringList{"-root"} << "window" << own << quint32(0) << false << none << false << true;
    QTest::newRow("bare 0x") << none << "0x" << own << quint32(0) << false << none << false << true;
    // A lenient number parser skips the space and the plus sign and returns 42; here only bare
    // digits count.
    QTest::newRow("sign and spaces") << QStringList{"-window-id", " +42"} << "" << own << quint32(0)
                                     << false << none << false << true;
    // Without the prefix the text is neither guessed to be hex nor read as decimal up to the first
    // letter, which would give 2.
    QTest::newRow("hex digits without 0x")
        << none << "2a00007" << own << quint32(0) << false << none << false << true;
}

void TestHackPlace::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(HackPlace::Kind, kind);
    QFETCH(quint32, window);
    QFETCH(bool, frameRate);
    QFETCH(QStringList, passedOver);
    QFETCH(bool, help);
    QFETCH(bool, refused);

    // Both functions take the whole argument list with the program's path first, so the rows leave
    // it out and it is added here.
    arguments.prepend(QStringLiteral("/usr/libexec/xscreensaver/lumbo3"));
    const HackCommandLine line = hackCommandLine(arguments, variable);
    QCOMPARE(line.help, help);
    QCOMPARE(!line.refusal.isEmpty(), refused);
    // The early check and the full parser must agree on the same list, also in refused rows, where
    // neither reports a call for help.
    QCOMPARE(asksForHackUsage(arguments), help);
    // The place is not compared for usage or refusal rows, so the own, 0, false and none they list
    // are mere fillers.
    if (help || refused)
        return;
    QCOMPARE(line.place.kind, kind);
    QCOMPARE(line.place.window, window);
    QCOMPARE(line.frameRate, frameRate);
    QCOMPARE(line.passedOver, passedOver);
}

// Before the display opens: the toolkit's options are still on the command line then.
void TestHackPlace::asksForUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("asks");

    // The search has to go on past options and values that are not the hack's own, here -display
    // and :3.
    QTest::newRow("-help after the display") << QStringList{"-display", ":3", "-help"} << true;
    QTest::newRow("-h") << QStringList{"-h"} << true;
    QTest::newRow("the toolkit's options alone")
        << QStringList{"-display", ":3", "-geometry", "10x10", "-root"} << false;
    QTest::newRow("-helpful is no help") << QStringList{"-helpful"} << false;
}

void TestHackPlace::asksForUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, asks);
    arguments.prepend(QStringLiteral("lumbo3"));
    QCOMPARE(asksForHackUsage(arguments), asks);
}

void TestHackPlace::startedUnderTheHacksName_data()
{
    QTest::addColumn<QByteArray>("programPath");
    QTest::addColumn<bool>("hack");

    QTest::newRow("the hack's link") << QByteArray("/usr/libexec/xscreensaver/lumbo3") << true;
    QTest::newRow("found on PATH") << QByteArray("lumbo3") << true;
    // Differs from the link's name only by its capital L, so the comparison must respect case.
    QTest::newRow("the program") << QByteArray("/usr/bin/Lumbo3") << false;
    QTest::newRow("the Windows program") << QByteArray("C:/Saver/lumbo3.scr") << false;
    // The last part of the path must equal the name; merely starting with it is not enough.
    QTest::newRow("a longer name") << QByteArray("/tmp/lumbo3-old") << false;
}

void TestHackPlace::startedUnderTheHacksName()
{
    QFETCH(QByteArray, programPath);
    QFETCH(bool, hack);
    QCOMPARE(startedAsHack(programPath.constData()), hack);
}

// No GUI application object is created, so these tests run without a display.
QTEST_GUILESS_MAIN(TestHackPlace)
#include "tst_hackplace.moc"
