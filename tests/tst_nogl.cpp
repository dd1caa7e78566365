#include "otherclient.h"
#include "processend.h"
#include "runtool.h"
#include "screengrab.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <functional>

// Without any usable OpenGL (Qt's xcb platform told to offer none), the render windows and the
// dialog's preview can have no context. The program must still paint every window (black saver
// windows over their screens, the dialog whole with a plain area in place of the animation, a black
// preview in its host), note the failure in its log, and end as always. The real executable runs on
// the test's virtual display and gets real X input from xdotool; what it shows is read back from
// the X server.
class TestNoGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saverCoversAndEndsOnInput_data();
    void saverCoversAndEndsOnInput();
    void dialogIsPaintedAndCloses_data();
    void dialogIsPaintedAndCloses();
    void previewIsBlackAndFollowsHost();

private:
    bool start(const QStringList &arguments);
    QString firstWindow();
    void verifyLog();

    QProcess program;
    QTemporaryDir runtimeDir;
    // The desktop's side: its colour, and the preview's host.
    OtherClient other;
    xcb_window_t hostWindow = 0;
};

namespace {

constexpr int showTimeoutMs = 20000;
constexpr int exitTimeoutMs = 20000;

const QString logPath
    = QFileInfo(QStringLiteral(LUMBO_EXECUTABLE)).absolutePath() + QStringLiteral("/Lumbo2.log");

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

bool xdotool(const QStringList &arguments)
{
    return !runTool(QStringLiteral("xdotool"), arguments).isNull();
}

// Polls until `ready` holds or the time is up, in clock time.
bool waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

// The share of the picture's pixels that have exactly this colour.
double share(const QImage &picture, QRgb colour)
{
    if (picture.isNull())
        return 0;
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return double(count) / (qint64(picture.width()) * picture.height());
}

} // namespace

void TestNoGl::initTestCase()
{
    QVERIFY2(other.isOpen(), "no X display");
    // A white desktop, so that a window that paints nothing cannot pass for a black one.
    other.setDesktopBackground(white);
    QVERIFY2(share(grabDesktop(other.desktop()), white) > 0.99,
             "the desktop cannot be painted white");
}

void TestNoGl::init()
{
    QFile::remove(logPath);
}

void TestNoGl::cleanup()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(10000);
    }
    if (hostWindow) {
        other.destroy(hostWindow);
        hostWindow = 0;
    }
}

bool TestNoGl::start(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(LUMBO_EXECUTABLE), arguments);
    return program.waitForStarted(10000);
}

// The id of the program's first window once it is on the screen, or empty.
QString TestNoGl::firstWindow()
{
    const QByteArray found
        = runTool(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--pid"), QString::number(program.processId())});
    return QString::fromLatin1(found).split(QLatin1Char('\n')).value(0);
}

// One line that says what failed, in the log beside the executable and on standard error.
void TestNoGl::verifyLog()
{
    QFile log(logPath);
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(logPath));
    const QByteArray text = log.readAll();
    QVERIFY2(text.endsWith('\n') && text.count('\n') == 1, text.constData());
    QVERIFY2(text.startsWith("no OpenGL context"), text.constData());
    QByteArray said;
    QTRY_VERIFY2_WITH_TIMEOUT((said += program.readAllStandardError()).contains("Lumbo3: " + text),
                              said.constData(), 10000);
}

void TestNoGl::saverCoversAndEndsOnInput_data()
{
    QTest::addColumn<QList<QStringList>>("input");

    const QStringList escape = {QStringLiteral("key"), QStringLiteral("Escape")};
    QTest::newRow("key") << QList<QStringList>{escape};
    QTest::newRow("click") << QList<QStringList>{{QStringLiteral("click"), QStringLiteral("1")}};
    QList<QStringList> moves;
    for (int i = 0; i < 15; ++i)
        moves << QStringList{QStringLiteral("mousemove"), QString::number(200 + 9 * i),
                             QString::number(150 + 7 * i)};
    QTest::newRow("mouse moves") << moves;
    // S copies the black frame on screen; the saver goes on until the next key.
    QTest::newRow("S, then a key")
        << QList<QStringList>{{QStringLiteral("key"), QStringLiteral("s")}, escape};
}

void TestNoGl::saverCoversAndEndsOnInput()
{
    QFETCH(QList<QStringList>, input);

    QVERIFY2(start({QStringLiteral("/s")}), LUMBO_EXECUTABLE);
    QVERIFY(waitUntil([&] { return !firstWindow().isEmpty(); }, showTimeoutMs));
    const QRect desktop = other.desktop();
    QVERIFY2(waitUntil([&] { return share(grabDesktop(desktop), black) == 1.0; }, showTimeoutMs),
             qPrintable(
                 QString("black covers %1 of the screen").arg(share(grabDesktop(desktop), black))));
    verifyLog();

    QVERIFY(program.state() == QProcess::Running);
    for (const QStringList &step : input) {
        QVERIFY(xdotool(step));
        // Give a copy the time to happen before the next input ends the saver.
        if (step.value(1) == QLatin1String("s")) {
            QTest::qWait(500);
            QVERIFY2(program.state() == QProcess::Running, "S ended or crashed the saver");
        }
    }
    QVERIFY(program.waitForFinished(exitTimeoutMs));
    QCOMPARE(howEnded(program), endedWith(0));
}

// The dialog's keys reach it wherever the pointer rests, also over the plain area, a window of
// its own inside the dialog's, and also where the focus follows the pointer (the server's
// PointerRoot, as without a window manager): the server then hands the keys to the window under
// the pointer.
void TestNoGl::dialogIsPaintedAndCloses_data()
{
    QTest::addColumn<bool>("focusFollowsPointer");
    QTest::addColumn<bool>("pointerOverArea");
    QTest::addColumn<QString>("key");

    QTest::newRow("Escape, the dialog focused, the pointer outside") << false << false << "Escape";
    QTest::newRow("Escape, the dialog focused, the pointer over the plain area")
        << false << true << "Escape";
    QTest::newRow("Escape, the focus following the pointer, over the dialog")
        << true << false << "Escape";
    QTest::newRow("Escape, the focus following the pointer, over the plain area")
        << true << true << "Escape";
    QTest::newRow("Return, the focus following the pointer, over the plain area")
        << true << true << "Return";
}

void TestNoGl::dialogIsPaintedAndCloses()
{
    QFETCH(bool, focusFollowsPointer);
    QFETCH(bool, pointerOverArea);
    QFETCH(QString, key);

    QVERIFY2(start({QStringLiteral("/c")}), LUMBO_EXECUTABLE);
    QString window;
    QVERIFY(waitUntil([&] { return !(window = firstWindow()).isEmpty(); }, showTimeoutMs));
    const QRect dialog = other.geometryOnDesktop(window.toUInt());
    QVERIFY(!dialog.isEmpty());

    // Painted whole: none of the white desktop shows through, and the plain area where the
    // animation would be is black, at least the animation's smallest size.
    const qint64 area = qint64(dialog.width()) * dialog.height();
    QImage picture;
    const bool painted = waitUntil(
        [&] {
            picture = grabDesktop(dialog);
            return share(picture, white) < 0.01 && share(picture, black) * area >= 144 * 96;
        },
        showTimeoutMs);
    QVERIFY2(painted,
             qPrintable(QString("white %1, black %2 of the dialog")
                            .arg(share(picture, white))
                            .arg(share(picture, black))));
    verifyLog();

    // The pointer rests in the middle of the black area, or elsewhere: just inside the dialog's
    // corner where the focus follows it, else outside the dialog.
    QPoint rest = focusFollowsPointer ? dialog.topLeft() + QPoint(3, 3)
                                      : dialog.bottomRight() + QPoint(20, 20);
    if (pointerOverArea) {
        QRect area;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xffffff) == (black & 0xffffff))
                    area |= QRect(x, y, 1, 1);
        rest = dialog.topLeft() + area.center();
    }
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(rest.x()), QString::number(rest.y())}));
    // Without a window manager nothing gives the dialog the keyboard: focus it, or let the focus
    // follow the pointer (window 1 is the server's PointerRoot), then the key.
    QVERIFY(xdotool(
        focusFollowsPointer
            ? QStringList{QStringLiteral("windowfocus"), QStringLiteral("1")}
            : QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    QVERIFY(xdotool({QStringLiteral("key"), key}));
    QVERIFY(program.waitForFinished(exitTimeoutMs));
    QCOMPARE(howEnded(program), endedWith(0));
}

void TestNoGl::previewIsBlackAndFollowsHost()
{
    // A white host window, as the host's settings page would have.
    const QRect hostGeometry(100, 80, 240, 180);
    const xcb_window_t host = other.createWindow(hostGeometry, white);

    QVERIFY2(start({QStringLiteral("/p"), QString::number(host)}), LUMBO_EXECUTABLE);
    hostWindow = host;
    const bool covered
        = waitUntil([&] { return share(grabDesktop(hostGeometry), black) == 1.0; }, showTimeoutMs);
    QVERIFY2(
        covered,
        qPrintable(
            QString("black covers %1 of the host").arg(share(grabDesktop(hostGeometry), black))));
    verifyLog();

    // The host going is how the host ends the preview.
    other.destroy(host);
    hostWindow = 0;
    QVERIFY(program.waitForFinished(exitTimeoutMs));
    QCOMPARE(howEnded(program), endedWith(0));
}

QTEST_GUILESS_MAIN(TestNoGl)
#include "tst_nogl.moc"
