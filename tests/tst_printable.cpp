#include "printable.h"

#include <QtTest>

// Outside text repeated in a message: nothing in it may break the line, move the terminal's
// cursor or turn the text around, and what it shows must read back unambiguously.
class TestPrintable : public QObject
{
    Q_OBJECT

private slots:
    void printable_data();
    void printable();
    void longTextsCut_data();
    void longTextsCut();
};

void TestPrintable::printable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "/p 12345"
                           << "/p 12345";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters of other scripts and an emoji")
        << QStringLiteral("Grüße 日本 \U0001F600") << QStringLiteral("Grüße 日本 \U0001F600");
    QTest::newRow("line breaks and tab") << "a\nb\r\tc"
                                         << "a\\nb\\r\\tc";
    QTest::newRow("terminal escape sequence") << "\x1b[2J\x1b]0;title\x07"
                                              << "\\e[2J\\e]0;title\\x07";
    QTest::newRow("NUL, DEL and the one-byte CSI")
        << QString("a") + QChar(0) + "b" + QChar(0x7f) + QChar(0x9b) << "a\\x00b\\x7f\\x9b";
    // Without this, "a\n" given as text would read like an escaped line break.
    QTest::newRow("backslash") << "C:\\a\\n"
                               << "C:\\\\a\\\\n";
    QTest::newRow("text turned around") << QStringLiteral("abc\u202Edef") << "abc\\u{202e}def";
    // Everything that breaks a line, or hides, or turns text around, is escaped by its kind.
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u{2028}b";
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a\\u{2029}b";
    QTest::newRow("next line, vertical tab, form feed") << QString("a") + QChar(0x85) + "b\vc\fd"
                                                        << "a\\x85b\\x0bc\\x0cd";
    QTest::newRow("marks and isolates that turn text around")
        << QStringLiteral("a\u200Eb\u2067c\u061Cd") << "a\\u{200e}b\\u{2067}c\\u{061c}d";
    QTest::newRow("byte order mark and zero width space inside")
        << QStringLiteral("a\uFEFFb\u200Bc") << "a\\u{feff}b\\u{200b}c";
    QTest::newRow("invisible tag beyond 16 bits")
        << QString::fromUcs4(U"a\U000E0041b") << "a\\u{e0041}b";
    QTest::newRow("noncharacters") << QStringLiteral("a\uFFFEb\uFDD0c") << "a\\u{fffe}b\\u{fdd0}c";
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + "x"
                                    << "\\u{d800}x";
}

void TestPrintable::printable()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::printable(text), shown);
}

// An argument of any length comes back in a line of readable length: cut after its first hundred
// characters, with its length, wherever it shows up in the line.
void TestPrintable::longTextsCut_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("outsideTexts");
    QTest::addColumn<QString>("shown");

    const QString hundred(100, QLatin1Char('a'));
    const QString huge = hundred + QString(99988, QLatin1Char('b'));
    const QString ellipsis(QChar(0x2026));

    QTest::newRow("short texts stay whole")
        << "no host window has the handle \"12x\"" << QStringList{"12x"}
        << "no host window has the handle \"12x\"";
    QTest::newRow("a hundred characters stay whole")
        << "\"" + hundred + "\"" << QStringList{hundred} << "\"" + hundred + "\"";
    QTest::newRow("in double quotes: the length after them")
        << "the handle \"" + huge + "\" is none" << QStringList{huge}
        << "the handle \"" + hundred + ellipsis + "\" (100088 characters) is none";
    QTest::newRow("in Qt's single quotes")
        << "invalid style override '" + huge + "' passed" << QStringList{huge}
        << "invalid style override '" + hundred + ellipsis + "' (100088 characters) passed";
    QTest::newRow("without quotes, twice")
        << "display " + huge + " and " + huge << QStringList{huge}
        << "display " + hundred + ellipsis + " (100088 characters) and " + hundred + ellipsis
            + " (100088 characters)";
    QTest::newRow("quotes that do not match") << "'" + huge
            + "\"" << QStringList{huge} << "'" + hundred + ellipsis + " (100088 characters)\"";
    QTest::newRow("a text that is not in the line")
        << "nothing of it" << QStringList{huge} << "nothing of it";
    // Characters, not UTF-16 units: a pair is one character and is never split.
    const QString smiles = QString(99, QLatin1Char('a')) + QStringLiteral("\U0001F600\U0001F600");
    QTest::newRow("a surrogate pair at the cut") << smiles << QStringList{smiles}
                                                 << QString(99, QLatin1Char('a'))
            + QStringLiteral("\U0001F600") + ellipsis + " (101 characters)";
}

void TestPrintable::longTextsCut()
{
    QFETCH(QString, line);
    QFETCH(QStringList, outsideTexts);
    QFETCH(QString, shown);
    QCOMPARE(withLongTextsCut(line, outsideTexts), shown);
}

QTEST_APPLESS_MAIN(TestPrintable)
#include "tst_printable.moc"
