#include "hosthandle.h"
#include "mode.h"

#include <QtTest>

class TestMode : public QObject
{
    Q_OBJECT

private slots:
    void modeFromArguments_data();
    void modeFromArguments();
    void hostHandle_data();
    void hostHandle();
};

// QtTest finds a column's type through its metatype, so this has to stand before the first
// addColumn<Mode>.
Q_DECLARE_METATYPE(Mode)

// Every form of the command line: the mode it picks and the host's window handle it brings.
void TestMode::modeFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("handle"); // "none" when none is given

    const QString exe = QStringLiteral("Lumbo3.scr");
    const QString none = QStringLiteral("none");
    QTest::newRow("no argument") << QStringList{exe} << Mode::Configuration << none;
    QTest::newRow("/s") << QStringList{exe, "/s"} << Mode::Saver << none;
    QTest::newRow("-S") << QStringList{exe, "-S"} << Mode::Saver << none;
    QTest::newRow("/S with more text") << QStringList{exe, "/Saver"} << Mode::Saver << none;
    QTest::newRow("/s:123, a handle the saver does not use")
        << QStringList{exe, "/s:123"} << Mode::Saver << QStringLiteral("123");
    QTest::newRow("/P with handle")
        << QStringList{exe, "/P", "1234"} << Mode::Preview << QStringLiteral("1234");
    QTest::newRow("/p without handle") << QStringList{exe, "/p"} << Mode::Preview << none;
    QTest::newRow("/p:handle") << QStringList{exe, "/p:1234"} << Mode::Preview
                               << QStringLiteral("1234");
    QTest::newRow("-P:handle") << QStringList{exe, "-P:1234"} << Mode::Preview
                               << QStringLiteral("1234");
    QTest::newRow("/p:handle before another argument")
        << QStringList{exe, "/p:1234", "99"} << Mode::Preview << QStringLiteral("1234");
    QTest::newRow("/p: with nothing after the colon")
        << QStringList{exe, "/p:", "99"} << Mode::Preview << none;
    // An argument that is there but empty counts as a handle, hence an empty text and not "none".
    QTest::newRow("/p with an empty argument")
        << QStringList{exe, "/p", ""} << Mode::Preview << QString("");
    QTest::newRow("/p:text that is no number")
        << QStringList{exe, "/p:abc"} << Mode::Preview << QStringLiteral("abc");
    // Only a colon at index 2 starts a handle. Here it is at index 3, so the argument reads as a
    // plain /p and the next one, 99, is the handle.
    QTest::newRow("colon not after the letter")
        << QStringList{exe, "/pv:1", "99"} << Mode::Preview << QStringLiteral("99");
    QTest::newRow("/c") << QStringList{exe, "/c"} << Mode::Configuration << none;
    QTest::newRow("/c:handle") << QStringList{exe, "/c:123"} << Mode::Configuration
                               << QStringLiteral("123");
    QTest::newRow("/C:handle") << QStringList{exe, "/C:4567"} << Mode::Configuration
                               << QStringLiteral("4567");
    // Unlike /p, /c takes a handle only after a colon.
    QTest::newRow("/c with a separate number")
        << QStringList{exe, "/c", "123"} << Mode::Configuration << none;
    QTest::newRow("other letter") << QStringList{exe, "/x"} << Mode::Configuration << none;
    QTest::newRow("one character s") << QStringList{exe, "s"} << Mode::Configuration << none;
    QTest::newRow("empty argument") << QStringList{exe, ""} << Mode::Configuration << none;
    QTest::newRow("second argument ignored")
        << QStringList{exe, "/c", "/s"} << Mode::Configuration << none;
    // U+0173 lower-cases to itself and shares its low byte with 's'.
    QTest::newRow("U+0173") << QStringList{exe, QStringLiteral("/\u0173")} << Mode::Configuration
                            << none;
    // U+0172 lower-cases to U+0173, whose low byte 0x73 is 's': cutting to eight bits after
    // lower-casing would pick Saver.
    QTest::newRow("U+0172 lower-cased")
        << QStringList{exe, QStringLiteral("/\u0172")} << Mode::Configuration << none;
}

void TestMode::modeFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    QFETCH(QString, handle);
    // The leading :: reaches the free function; without it the name would find this slot.
    QCOMPARE(::modeFromArguments(arguments), mode);
    const std::optional<QString> found = ::handleFromArguments(arguments);
    // A missing handle becomes "none", which keeps it apart from one that is present but empty.
    QCOMPARE(found.value_or(QStringLiteral("none")), handle);
}

// The handle's text, as the command line gave it, the window it names (0 for none) and why it
// names none (empty for a well-formed handle).
void TestMode::hostHandle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("window");
    QTest::addColumn<QString>("problem");
    const QString notDecimal = QStringLiteral("is not a decimal number");
    QTest::newRow("decimal") << QStringLiteral("123456") << qint64(123456) << QString();
    QTest::newRow("white space around it")
        << QStringLiteral(" \t123456 ") << qint64(123456) << QString();
    QTest::newRow("plus sign") << QStringLiteral("+123456") << qint64(123456) << QString();
    QTest::newRow("a 64-bit handle")
        << QStringLiteral("4294967296") << qint64(4294967296) << QString();
    QTest::newRow("the largest") << QStringLiteral("9223372036854775807")
                                 << qint64(9223372036854775807) << QString();
    QTest::newRow("beyond 64 bits") << QStringLiteral("9223372036854775808") << qint64(0)
                                    << QStringLiteral("is too large for a window handle");
    QTest::newRow("far beyond") << QStringLiteral("123456789012345678901234567890") << qint64(0)
                                << QStringLiteral("is too large for a window handle");
    QTest::newRow("negative") << QStringLiteral("-123456") << qint64(0)
                              << QStringLiteral("is negative");
    QTest::newRow("zero") << QStringLiteral("0") << qint64(0)
                          << QStringLiteral("is 0, which names no window");
    QTest::newRow("hexadecimal") << QStringLiteral("0x1e240") << qint64(0) << notDecimal;
    QTest::newRow("text after the number") << QStringLiteral("12x") << qint64(0) << notDecimal;
    QTest::newRow("a word") << QStringLiteral("abc") << qint64(0) << notDecimal;
    QTest::newRow("a sign alone") << QStringLiteral("+") << qint64(0) << notDecimal;
    QTest::newRow("two signs") << QStringLiteral("++1") << qint64(0) << notDecimal;
    QTest::newRow("white space inside") << QStringLiteral("12 34") << qint64(0) << notDecimal;
    // Digits of another script are digits to Unicode, but no host writes them.
    QTest::newRow("Arabic-Indic digits")
        << QStringLiteral("\u0661\u0662") << qint64(0) << notDecimal;
    QTest::newRow("empty") << QString() << qint64(0) << QStringLiteral("is empty");
    QTest::newRow("white space alone")
        << QStringLiteral("  ") << qint64(0) << QStringLiteral("is empty");
}

void TestMode::hostHandle()
{
    QFETCH(QString, text);
    QFETCH(qint64, window);
    QFETCH(QString, problem);
    const HostHandle handle(text);
    QCOMPARE(handle.window(), window);
    QCOMPARE(handle.text(), text);
    QCOMPARE(handle.problem(), problem);
}

QTEST_APPLESS_MAIN(TestMode)
#include "tst_mode.moc"
