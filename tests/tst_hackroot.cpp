#include "otherclient.h"
#include "screengrab.h"
#include "xcbreply.h"

#include <QtTest>

#include <xcb/xcb.h>

#include <cstring>

// The XScreenSaver hack's -root without XSCREENSAVER_WINDOW: the real program (the link lumbo3)
// draws on the root window of a bare X server, or on the virtual root that a window manager lays
// over it (a child of the root that __SWM_VROOT names), and the screen shows the animation
// where the desktop's own colour was.

namespace {

const QString hackLink
    = QFileInfo(QStringLiteral(LUMBO_EXECUTABLE)).absolutePath() + QStringLiteral("/lumbo3");
constexpr int startTimeoutMs = 30000;
// A colour the animation never shows, for what lies under the hack's window.
constexpr QRgb underneath = qRgb(255, 0, 255);

// Marks `window` as the virtual root, as a window manager does: __SWM_VROOT on it, naming itself.
bool markVirtualRoot(xcb_window_t window)
{
    xcb_connection_t *conn = xcb_connect(nullptr, nullptr);
    bool marked = false;
    if (!xcb_connection_has_error(conn)) {
        const char name[] = "__SWM_VROOT";
        const auto atom = xcbReply(xcb_intern_atom_reply, conn,
                                   xcb_intern_atom(conn, 0, std::strlen(name), name));
        if (atom) {
            const auto cookie = xcb_change_property_checked(
                conn, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_WINDOW, 32, 1, &window);
            marked = XcbPointer<xcb_generic_error_t>(xcb_request_check(conn, cookie)) == nullptr;
        }
    }
    xcb_disconnect(conn);
    return marked;
}

// How much of the picture is the colour under the window; and whether the picture varies at all
// (a window that never drew stays one colour).
double shareOf(const QImage &picture, QRgb colour)
{
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return double(count) / (qint64(picture.width()) * picture.height());
}

int coloursIn(const QImage &picture)
{
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            seen.insert(picture.pixel(x, y));
    return seen.size();
}

} // namespace

class TestHackRoot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsOnTheRoot_data();
    void drawsOnTheRoot();

private:
    OtherClient display;
};

void TestHackRoot::initTestCase()
{
    QVERIFY2(display.isOpen(), "no X display");
    QVERIFY(QFileInfo(hackLink).isExecutable());
}

void TestHackRoot::drawsOnTheRoot_data()
{
    QTest::addColumn<bool>("virtualRoot");
    QTest::newRow("bare root window") << false;
    QTest::newRow("virtual root") << true;
}

void TestHackRoot::drawsOnTheRoot()
{
    QFETCH(bool, virtualRoot);
    const QRect desktop = display.desktop();
    display.setDesktopBackground(underneath);
    xcb_window_t drawnOn = display.root();
    if (virtualRoot) {
        drawnOn = display.createWindow(desktop, underneath);
        QVERIFY(markVirtualRoot(drawnOn));
    }
    const QVector<xcb_window_t> before = display.children(drawnOn);

    QProcess hack;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    hack.setProcessEnvironment(environment);
    hack.start(hackLink, {QStringLiteral("-root")});
    QVERIFY(hack.waitForStarted());

    // A new child, viewable and covering the whole screen; under a virtual root nothing of the
    // hack's is left on the root itself but its hidden helper windows.
    xcb_window_t window = 0;
    const auto covering = [&] {
        for (xcb_window_t child : display.children(drawnOn)) {
            if (!before.contains(child) && display.isViewable(child)
                && display.geometryOnDesktop(child) == desktop)
                window = child;
        }
        return window != 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(covering(), startTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(shareOf(grabDesktop(desktop), underneath) == 0.0
                                 && coloursIn(grabDesktop(desktop)) > 50,
                             startTimeoutMs);

    hack.terminate();
    QVERIFY(hack.waitForFinished(20000));
    const QString said = QString::fromLocal8Bit(hack.readAllStandardError());
    QVERIFY2(!said.contains(QLatin1String("lumbo3:")), qPrintable(said));
    if (virtualRoot)
        display.destroy(drawnOn);
}

QTEST_GUILESS_MAIN(TestHackRoot)
#include "tst_hackroot.moc"
