// The input rules of a saver window, in this process, with mouse moves sent to a plain window and
// the screens' signals raised by hand: which moves count towards the twelve that end the saver.
#include "saverinput.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {

// More than the time around a change of the screens within which moves are the system's.
constexpr int settledMs = 1500;

enum class Step { Move, ScreenGeometry, ScreenRemoved, Wait };
using Steps = QList<Step>;

Steps repeated(const Steps &steps, int times)
{
    Steps all;
    for (int i = 0; i < times; ++i)
        all += steps;
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestSaverInput : public QObject
{
    Q_OBJECT

private slots:
    void countsMoves_data();
    void countsMoves();
};

void TestSaverInput::countsMoves_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("ends");

    const Step move = Step::Move;
    QTest::newRow("eleven moves") << repeated({move}, 11) << false;
    QTest::newRow("twelve moves") << repeated({move}, 12) << true;
    // The system moves the pointer as it changes the screens; the news of the change may come
    // just before those moves or just after.
    QTest::newRow("twelve moves, each just before a screen's mode changes")
        << repeated({move, Step::ScreenGeometry}, 12) << false;
    QTest::newRow("twelve moves, each just after a screen's mode changes")
        << repeated({Step::ScreenGeometry, move}, 12) << false;
    QTest::newRow("twelve moves, each just before a screen goes")
        << repeated({move, Step::ScreenRemoved}, 12) << false;
    // Once the screens have settled, the user's moves count as ever, those from before too.
    QTest::newRow("a mode change, then twelve moves a while later")
        << Steps{Step::ScreenGeometry, Step::Wait} + repeated({move}, 12) << true;
    QTest::newRow("six moves, a while, six moves")
        << repeated({move}, 6) + Steps{Step::Wait} + repeated({move}, 6) << true;
}

// The steps run inside the application's event loop, which the saver's ending leaves with 0; a
// loop that runs out of time leaves with 1. (Only the application's loop starts afresh after an
// earlier ending.)
void TestSaverInput::countsMoves()
{
    QFETCH(Steps, steps);
    QFETCH(bool, ends);

    QWindow window;
    window.resize(200, 100);
    new SaverInput(&window, [] { return QImage(); });
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);

    int step = 0;
    int moves = 0;
    std::function<void()> next = [&] {
        while (step < steps.size()) {
            switch (steps.at(step++)) {
            case Step::Move: {
                const QPointF place(10 + moves++, 50);
                QMouseEvent event(QEvent::MouseMove, place, window.mapToGlobal(place.toPoint()),
                                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&window, &event);
                break;
            }
            case Step::ScreenGeometry:
                emit screen->geometryChanged(screen->geometry());
                break;
            case Step::ScreenRemoved:
                emit qGuiApp->screenRemoved(screen);
                break;
            case Step::Wait:
                QTimer::singleShot(settledMs, &window, next);
                return;
            }
        }
        QTimer::singleShot(settledMs, &window, [] { QCoreApplication::exit(1); });
    };
    QTimer::singleShot(0, &window, next);
    QCOMPARE(QCoreApplication::exec() == 0, ends);
}

QTEST_MAIN(TestSaverInput)
#include "tst_saverinput.moc"
