#include "mode.h"

#include <QtTest>

class TestMode : public QObject
{
    Q_OBJECT

private slots:
    void modeFromArguments_data();
    void modeFromArguments();
};

Q_DECLARE_METATYPE(Mode)

void TestMode::modeFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("mode");

    const QString exe = QStringLiteral("Lumbo3.scr");
    QTest::newRow("no argument") << QStringList{exe} << Mode::Configuration;
    QTest::newRow("/s") << QStringList{exe, "/s"} << Mode::Saver;
    QTest::newRow("-S") << QStringList{exe, "-S"} << Mode::Saver;
    QTest::newRow("/S with more text") << QStringList{exe, "/Saver"} << Mode::Saver;
    QTest::newRow("/P with handle") << QStringList{exe, "/P", "1234"} << Mode::Preview;
    QTest::newRow("/p:handle") << QStringList{exe, "/p:1234"} << Mode::Preview;
    QTest::newRow("/c") << QStringList{exe, "/c"} << Mode::Configuration;
    QTest::newRow("/c:123") << QStringList{exe, "/c:123"} << Mode::Configuration;
    QTest::newRow("other letter") << QStringList{exe, "/x"} << Mode::Configuration;
    QTest::newRow("one character s") << QStringList{exe, "s"} << Mode::Configuration;
    QTest::newRow("empty argument") << QStringList{exe, ""} << Mode::Configuration;
    QTest::newRow("second argument ignored") << QStringList{exe, "/c", "/s"} << Mode::Configuration;
    // U+0173 lower-cases to itself and shares its low byte with 's'.
    QTest::newRow("U+0173") << QStringList{exe, QStringLiteral("/\u0173")} << Mode::Configuration;
    QTest::newRow("U+0172 lower-cased")
        << QStringList{exe, QStringLiteral("/\u0172")} << Mode::Configuration;
}

void TestMode::modeFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    QCOMPARE(::modeFromArguments(arguments), mode);
}

QTEST_APPLESS_MAIN(TestMode)
#include "tst_mode.moc"
