/*
 * Checks the choice between Qt's default platform and Wayland as a pure function of the arguments,
 * the way the program was started and three environment values. These values are passed in as byte
 * arrays, so no row depends on the desktop the test runs on. The first table covers the choice
 * itself, the second the request made of the Wayland desktop, where the two display names stay
 * fixed. Both tests put a program path before the row's arguments, because the functions expect
 * the full list.
 */
#include "platformrule.h"

#include <QtTest>

// Which platform the program asks Qt for: every situation of the environment and the command
// line that changes the answer.
class TestPlatformRule : public QObject
{
    Q_OBJECT

private slots:
    void platformRequest_data();
    void platformRequest();
    void waylandStartRequest_data();
    void waylandStartRequest();
};

// Needed before addColumn and QFETCH can carry this type through the test table.
Q_DECLARE_METATYPE(PlatformRequest)

void TestPlatformRule::platformRequest_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's path
    QTest::addColumn<bool>("startedAsHack");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<PlatformRequest>("request");

    const auto qt = PlatformRequest::QtDefault;
    const auto wayland = PlatformRequest::Wayland;
    // An empty array stands for a variable that is not set.
    const QByteArray none;
    const QByteArray socket("wayland-1");
    const QByteArray x(":0");
    const QStringList saver{"/s"};

    QTest::newRow("X11 desktop") << saver << false << none << none << x << qt;
    QTest::newRow("Wayland desktop with Xwayland")
        << saver << false << none << socket << x << wayland;
    QTest::newRow("Wayland only") << saver << false << none << socket << none << wayland;
    QTest::newRow("Wayland, dialog") << QStringList{} << false << none << socket << x << wayland;
    QTest::newRow("QT_QPA_PLATFORM=xcb wins")
        << saver << false << QByteArray("xcb") << socket << x << qt;
    // The answer is QtDefault although the platform is Wayland: the variable already steers Qt, so
    // nothing needs to be asked for.
    QTest::newRow("QT_QPA_PLATFORM=wayland is left as it is")
        << saver << false << QByteArray("wayland") << socket << x << qt;
    QTest::newRow("-platform xcb wins")
        << QStringList{"-platform", "xcb", "/s"} << false << none << socket << x << qt;
    QTest::newRow("preview handed an X window under Xwayland")
        << QStringList{"/p", "1234"} << false << none << socket << x << qt;
    // The X11 variable is empty here, yet -display :5 counts as an X display. The handle is also
    // found behind that option, so /p need not come first.
    QTest::newRow("preview handed an X window with -display")
        << QStringList{"-display", ":5", "/p", "1234"} << false << none << socket << none << qt;
    // Differs from the row above only in the missing -display: with no X display to reach, the
    // handle cannot keep the program off Wayland.
    QTest::newRow("preview, Wayland only: refused on Wayland")
        << QStringList{"/p", "1234"} << false << none << socket << none << wayland;
    // Only a handle ties the preview to X11; without one it follows the desktop like the saver.
    QTest::newRow("preview without a handle")
        << QStringList{"/p"} << false << none << socket << x << wayland;
    QTest::newRow("dialog owned by an X window")
        << QStringList{"/c:1234"} << false << none << socket << x << qt;
    QTest::newRow("XScreenSaver's hack")
        << QStringList{"-root"} << true << none << socket << x << qt;
    // Being started as a hack asks for X11 only while an X display exists.
    QTest::newRow("the hack, Wayland only")
        << QStringList{"-window"} << true << none << socket << none << wayland;
}

void TestPlatformRule::platformRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, startedAsHack);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, x11Display);
    QFETCH(PlatformRequest, request);

    arguments.prepend(QStringLiteral("/usr/bin/Lumbo3"));
    // The three values in braces share one type, so a swapped order would still compile: platform,
    // Wayland display, X11 display.
    QCOMPARE(::platformRequest(arguments, startedAsHack, {qpaPlatform, waylandDisplay, x11Display}),
             request);
}

// What the Wayland desktop is told besides the request: whether the user named a Wayland platform
// (saver mode then still wants the layer shell), and whether this is saver mode at all.
void TestPlatformRule::waylandStartRequest_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's path
    QTest::addColumn<bool>("startedAsHack");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<bool>("askForWayland");
    QTest::addColumn<bool>("userChoseWayland");
    QTest::addColumn<bool>("saverMode");

    const QByteArray none;
    QTest::newRow("saver on a Wayland desktop")
        << QStringList{"/s"} << false << none << true << false << true;
    // A platform name that goes on after "wayland" counts as the user's choice too.
    QTest::newRow("QT_QPA_PLATFORM=wayland-egl")
        << QStringList{"/s"} << false << QByteArray("wayland-egl") << false << true << true;
    QTest::newRow("-platform wayland")
        << QStringList{"-platform", "wayland", "/s"} << false << none << false << true << true;
    QTest::newRow("-platform xcb")
        << QStringList{"-platform", "xcb", "/s"} << false << none << false << false << true;
    QTest::newRow("dialog") << QStringList{} << false << none << true << false << false;
    // The X display is always :0 in this test, so the handle 1234 keeps the preview on X11 and
    // Wayland is not asked for.
    QTest::newRow("preview") << QStringList{"/p", "1234"} << false << none << false << false
                             << false;
    // Same arguments as the first row; the hack flag alone turns both askForWayland and saverMode
    // to false.
    QTest::newRow("the hack named /s is no saver")
        << QStringList{"/s"} << true << none << false << false << false;
}

void TestPlatformRule::waylandStartRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, startedAsHack);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(bool, askForWayland);
    QFETCH(bool, userChoseWayland);
    QFETCH(bool, saverMode);

    arguments.prepend(QStringLiteral("/usr/bin/Lumbo3"));
    const WaylandDesktop::StartRequest request = ::waylandStartRequest(
        arguments, startedAsHack, {qpaPlatform, QByteArray("wayland-1"), QByteArray(":0")});
    QCOMPARE(request.askForWayland, askForWayland);
    QCOMPARE(request.userChoseWayland, userChoseWayland);
    QCOMPARE(request.saverMode, saverMode);
}

QTEST_GUILESS_MAIN(TestPlatformRule)
#include "tst_platformrule.moc"
