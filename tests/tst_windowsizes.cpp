#include "framerenderer.h"
#include "hosthandle.h"
#include "otherclient.h"
#include "qtdvd.h"
#include "screengrab.h"
#include "windowroles.h"

#include <QGuiApplication>
#include <QtTest>

#include <memory>

// The animation's window, at sizes odd and even in each dimension, shows on the screen the very
// pixels that the offscreen drawing gives for the same frame at that size: no stray row or
// column, whichever way the window system lays out the rows of the window's own framebuffer.
// Each kind of window the program shows is tried: the saver's cover, the window that lives in
// another program's (the preview in its host, the hack in XScreenSaver's or MATE's window, the
// hack on the root window) and the hack's window of its own. CTest runs this on a screen large
// enough for the largest size.

namespace {

// An iTime at which the logo is well inside the picture, and one at which it touches an edge with
// fresh waves: both frames have the logo's box and a contact's spot drawn again.
constexpr double calmTime = 47.0;
constexpr double contactTime = 3.2;

// The animation's window with its clock stopped, as the saver's own windows are but for the time.
class FrozenDvd : public QtDvd
{
public:
    explicit FrozenDvd(double iTime) { drawingSeams().frozenTime = iTime; }
};

enum class Kind { SaverCover, InHost, OwnWindow };

// Where the frames differ, for the failure message: how many pixels, and the first one.
QString differences(const QImage &shown, const QImage &drawn)
{
    qint64 count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if ((shown.pixel(x, y) & 0xffffff) == (drawn.pixel(x, y) & 0xffffff))
                continue;
            if (count++ == 0)
                first = QPoint(x, y);
        }
    }
    if (count == 0)
        return {};
    return QStringLiteral("%1 pixels differ; the first at %2,%3 is %4 on the screen, %5 drawn")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(shown.pixel(first) & 0xffffff, 6, 16, QLatin1Char('0'))
        .arg(drawn.pixel(first) & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestWindowSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheDrawnFrame_data();
    void showsTheDrawnFrame();
    void frameRateInTheCorner();

private:
    OtherClient display;
    FrameRenderer offscreen;
};

void TestWindowSizes::initTestCase()
{
    QVERIFY2(display.isOpen(), "no X display");
}

void TestWindowSizes::showsTheDrawnFrame_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("iTime");

    const struct
    {
        const char *name;
        QSize size;
        double iTime;
    } sizes[] = {
        {"1x1", {1, 1}, calmTime},
        {"2x2", {2, 2}, calmTime},
        {"even by even", {320, 180}, calmTime},
        {"even by odd", {320, 181}, calmTime},
        {"odd by even", {321, 180}, calmTime},
        {"odd by odd", {321, 181}, contactTime},
        {"XScreenSaver's preview pane", {665, 373}, calmTime},
        {"800x451", {800, 451}, contactTime},
        {"1023x767", {1023, 767}, calmTime},
        {"1280x719", {1280, 719}, calmTime},
        {"1280x720", {1280, 720}, contactTime},
        {"4K less a row and a column", {3839, 2159}, calmTime},
    };
    const struct
    {
        const char *name;
        Kind kind;
    } kinds[] = {
        {"saver", Kind::SaverCover},
        {"in a host", Kind::InHost},
        {"own window", Kind::OwnWindow},
    };
    for (const auto &kind : kinds) {
        for (const auto &size : sizes) {
            QTest::addRow("%s, %s", kind.name, size.name) << kind.kind << size.size << size.iTime;
        }
    }
}

// The window at the desktop's corner, drawn until a few frames have reached the screen, then read
// back from the screen. The GL draws both with the same program, the same uniforms and the same
// rectangle, so nothing but the framebuffer differs: the pixels must be equal, bit for bit.
void TestWindowSizes::showsTheDrawnFrame()
{
    QFETCH(Kind, kind);
    QFETCH(QSize, size);
    QFETCH(double, iTime);
    QVERIFY2(display.desktop().contains(QRect(QPoint(0, 0), size)),
             "the screen is smaller than the window");

    const QImage drawn = offscreen.render(size, iTime);
    QCOMPARE(drawn.size(), size);

    auto window = std::make_unique<FrozenDvd>(iTime);
    xcb_window_t host = 0;
    WindowRoles roles = WindowRoles::ownWindow();
    if (kind == Kind::SaverCover) {
        roles = WindowRoles::saverCover();
        window->setFlags(Qt::FramelessWindowHint);
    } else if (kind == Kind::InHost) {
        host = display.createWindow(QRect(QPoint(0, 0), size), qRgb(255, 0, 255));
        roles = WindowRoles::inHost(HostHandle(QString::number(host)));
    } else {
        window->setFlags(Qt::FramelessWindowHint);
    }
    QVERIFY(giveRoles(window.get(), roles));
    if (kind != Kind::InHost)
        window->setGeometry(QRect(QPoint(0, 0), size));
    int swapped = 0;
    connect(window.get(), &QOpenGLWindow::frameSwapped, this, [&swapped] { ++swapped; });
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(swapped >= 3, 30000);
    QCOMPARE(window->size(), size);

    const QImage shown = grabDesktop(QRect(QPoint(0, 0), size));
    QCOMPARE(shown.size(), size);
    const QString found = differences(shown, drawn);
    window.reset();
    if (host)
        display.destroy(host);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

// -fps: the box with the frame rate in the bottom-left corner, and the frame everywhere else as
// drawn, in the frames after the box was painted too.
void TestWindowSizes::frameRateInTheCorner()
{
    const QSize size(665, 373);
    const QImage drawn = offscreen.render(size, calmTime);
    FrozenDvd window(calmTime);
    window.setFlags(Qt::FramelessWindowHint);
    WindowRoles roles = WindowRoles::ownWindow();
    roles.frameRate = true;
    QVERIFY(giveRoles(&window, roles));
    window.setGeometry(QRect(QPoint(0, 0), size));
    int swapped = 0;
    connect(&window, &QOpenGLWindow::frameSwapped, this, [&swapped] { ++swapped; });
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(swapped >= 3, 30000);
    const QImage shown = grabDesktop(QRect(QPoint(0, 0), size));
    QCOMPARE(shown.size(), size);

    // The box: two lines of text at the bottom of the left, well within this corner.
    const QRect corner(0, size.height() - 60, 200, 60);
    const QRect above(0, 0, size.width(), corner.top());
    QVERIFY2(differences(shown.copy(above), drawn.copy(above)).isEmpty(),
             qPrintable(differences(shown.copy(above), drawn.copy(above))));
    const QString inCorner = differences(shown.copy(corner), drawn.copy(corner));
    QVERIFY2(!inCorner.isEmpty(), "the corner shows no frame rate");
    // Black behind the text and white text, smoothed at its edges: far more of the corner than
    // the picture's own specks of either.
    int black = 0;
    int white = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x) {
            black += (shown.pixel(x, y) & 0xffffff) == 0;
            const QRgb pixel = shown.pixel(x, y);
            white += qRed(pixel) >= 0xc0 && qGreen(pixel) >= 0xc0 && qBlue(pixel) >= 0xc0;
        }
    }
    QVERIFY2(black > 2000 && white > 100,
             qPrintable(QStringLiteral("%1 black and %2 near-white pixels").arg(black).arg(white)));
}

QTEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
