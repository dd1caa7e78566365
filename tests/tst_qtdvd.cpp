#include "frameprobe.h"
#include "qtdvd.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QtTest>

#include <algorithm>

// The render window (QtDvd), in this process, with the test's own stand-in shaders
// (probe-shaders.qrc). CTest runs this binary once as it is and once with QT_SCALE_FACTOR=2.

namespace {

using ProbeDvd = FrameProbe<QtDvd>;

// The device pixel ratio this run was started with.
qreal expectedPixelRatio()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
}

// Shows the window small and waits until it has drawn a few frames.
bool drawsWhenShown(ProbeDvd &window)
{
    window.resize(64, 48);
    window.show();
    return QTest::qWaitFor([&window] { return window.frames.size() >= 3; }, 20000);
}

} // namespace

class TestQtDvd : public QObject
{
    Q_OBJECT

private slots:
    void firstFrame();
    void everyTimerEventRepaints();
    void frameKeepsModelView();
};

// The first frame already counts the time since construction, and the drawing size handed to
// the shader is the size of the framebuffer drawn into, in device pixels.
void TestQtDvd::firstFrame()
{
    QElapsedTimer beforeConstruction;
    beforeConstruction.start();
    ProbeDvd window(beforeConstruction);
    window.resize(301, 203);
    QTest::qWait(400);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!window.frames.isEmpty(), 20000);
    const ProbedFrame first = window.frames.constFirst();

    QVERIFY(first.atLeastMs >= 400);
    QVERIFY2(first.iTime >= float(double(first.atLeastMs) * 0.0005),
             qPrintable(QStringLiteral("iTime %1 for at least %2 ms")
                            .arg(double(first.iTime))
                            .arg(first.atLeastMs)));
    QVERIFY2(first.iTime <= float(double(first.atMostMs) * 0.0005),
             qPrintable(QStringLiteral("iTime %1 for at most %2 ms")
                            .arg(double(first.iTime))
                            .arg(first.atMostMs)));

    QCOMPARE(window.size(), QSize(301, 203));
    QCOMPARE(window.devicePixelRatio(), expectedPixelRatio());
    const QSize deviceSize = QSize(301, 203) * expectedPixelRatio();
    QCOMPARE(first.drawn, deviceSize);
    QCOMPARE(first.iWidth, float(deviceSize.width()));
    QCOMPARE(first.iHeight, float(deviceSize.height()));

    // The stand-in shader runs red and green from 0 to 1 over the size it is given: across the
    // whole image only if that is the drawn size. Image row 0 is the top.
    const QImage image = window.grabFramebuffer();
    QCOMPARE(image.size(), deviceSize);
    const auto near = [](int value, int expected) { return qAbs(value - expected) <= 3; };
    const QColor topLeft = image.pixelColor(0, 0);
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    const QColor bottomRight = image.pixelColor(image.width() - 1, image.height() - 1);
    QVERIFY2(near(topLeft.red(), 0) && near(topLeft.green(), 255), qPrintable(topLeft.name()));
    QVERIFY2(near(middle.red(), 128) && near(middle.green(), 128), qPrintable(middle.name()));
    QVERIFY2(near(bottomRight.red(), 255) && near(bottomRight.green(), 0),
             qPrintable(bottomRight.name()));
}

// The window's own 25 ms timer repaints it, and so does a timer event from any other timer.
void TestQtDvd::everyTimerEventRepaints()
{
    QElapsedTimer clock;
    clock.start();
    ProbeDvd window(clock);
    QVERIFY(drawsWhenShown(window));

    // A repaint asked for and not yet drawn is a precise timer of the toolkit's own on the
    // window, of a few milliseconds: not a repaint timer.
    QList<QAbstractEventDispatcher::TimerInfo> timers
        = QAbstractEventDispatcher::instance()->registeredTimers(&window);
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [](const QAbstractEventDispatcher::TimerInfo &timer) {
                                    return timer.timerType == Qt::PreciseTimer
                                        && timer.interval < 25;
                                }),
                 timers.end());
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.constFirst().interval, 25);
    QCOMPARE(timers.constFirst().timerType, Qt::CoarseTimer);
    window.killTimer(timers.constFirst().timerId);
    QTest::qWait(200);

    int frames = window.frames.size();
    QTimerEvent strangerEvent(0x7ffe);
    QCoreApplication::sendEvent(&window, &strangerEvent);
    QTRY_VERIFY_WITH_TIMEOUT(window.frames.size() > frames, 20000);

    frames = window.frames.size();
    window.startTimer(30);
    QTRY_VERIFY_WITH_TIMEOUT(window.frames.size() >= frames + 3, 20000);
}

void TestQtDvd::frameKeepsModelView()
{
    QElapsedTimer clock;
    clock.start();
    ProbeDvd window(clock);
    QVERIFY(drawsWhenShown(window));
    for (const ProbedFrame &frame : qAsConst(window.frames)) {
        QVERIFY(frame.modelViewKept);
        QVERIFY(frame.modelViewCurrent);
    }
}

QTEST_MAIN(TestQtDvd)

#include "tst_qtdvd.moc"
