#include "animationarea.h"
#include "animationwidget.h"
#include "processend.h"
#include "qtplain.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <memory>

// The size hints of the settings dialog's preview, in both of its forms: the animation's widget
// (AnimationWidget) and, without GL, the area that holds the plain window (AnimationArea). The
// saver's windows need none.

class TestSizeHints : public QObject
{
    Q_OBJECT

private slots:
    void sizeHints_data();
    void sizeHints();
};

void TestSizeHints::sizeHints_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("preferred");

    for (const char *form : {"drawn", "plain"}) {
        QTest::addRow("%s, 96 dpi", form) << form << 96 << QSize(144, 96) << QSize(288, 192);
        QTest::addRow("%s, 120 dpi", form) << form << 120 << QSize(180, 120) << QSize(360, 240);
        QTest::addRow("%s, 97 dpi", form) << form << 97 << QSize(145, 97) << QSize(290, 194);
    }
}

// The logical DPI is fixed when the application starts, so each row asks a fresh process of
// this binary, started with QT_FONT_DPI, for the hints (see main below).
void TestSizeHints::sizeHints()
{
    QFETCH(QString, form);
    QFETCH(int, dpi);
    QFETCH(QSize, minimum);
    QFETCH(QSize, preferred);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--print-size-hints"), form});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(howEnded(child), endedWith(0));

    const QList<QByteArray> numbers = child.readAllStandardOutput().simplified().split(' ');
    QCOMPARE(numbers.size(), 5);
    QCOMPARE(numbers[0].toInt(), dpi);
    QCOMPARE(QSize(numbers[1].toInt(), numbers[2].toInt()), minimum);
    QCOMPARE(QSize(numbers[3].toInt(), numbers[4].toInt()), preferred);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--print-size-hints")) {
        std::unique_ptr<QWidget> area;
        if (arguments.at(2) == QLatin1String("drawn"))
            area = std::make_unique<AnimationWidget>();
        else
            area = std::make_unique<AnimationArea>(new QtPlain);
        const QSize minimum = area->minimumSizeHint();
        const QSize preferred = area->sizeHint();
        std::printf("%d %d %d %d %d\n", area->logicalDpiX(), minimum.width(), minimum.height(),
                    preferred.width(), preferred.height());
        return 0;
    }
    TestSizeHints test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sizehints.moc"
