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
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u{2028}b";
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + "x"
                                    << "\\u{d800}x";
}

void TestPrintable::printable()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::printable(text), shown);
}

QTEST_APPLESS_MAIN(TestPrintable)
#include "tst_printable.moc"
