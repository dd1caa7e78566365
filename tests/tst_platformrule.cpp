/*
 * Feeds made-up command lines and environment values to three rules, platformRequest,
 * waylandStartRequest and refusedPlatform, and compares their answers with tables. Qt Test runs
 * the slot ending in _data first, then the slot of the same name once per row, which fetches its
 * row by column name. The test slots put a program path before the row's arguments and pack the
 * environment values into a PlatformEnvironment, so the variables under test come from the table
 * and not from the process's own environment.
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
    void refusedPlatform_data();
    void refusedPlatform();
};

namespace {

// The three parameters have the same type, so swapped arguments would still compile: the order is
// platform, Wayland display, X11 display. The two plugin fields keep their defaults here;
// refusedPlatform fills them in itself.
PlatformEnvironment environmentOf(const QByteArray &qpaPlatform, const QByteArray &waylandDisplay,
                                  const QByteArray &x11Display)
{
    PlatformEnvironment environment;
    environment.qpaPlatform = qpaPlatform;
    environment.waylandDisplay = waylandDisplay;
    environment.x11Display = x11Display;
    return environment;
}

} // namespace

// QTest::addColumn and QFETCH carry the enum through Qt's meta-type system. The declaration has to
// stand outside any namespace and ahead of the first use as a column type.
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
    const QByteArray none;
    const QByteArray socket("wayland-1");
    const QByteArray x(":0");
    const QStringList saver{"/s"};

    QTest::newRow("X11 desktop") << saver << false << none << none << x << qt;
    // Both displays are there and nothing names a platform or an X window, so Wayland is preferred
    // to Xwayland.
    QTest::newRow("Wayland desktop with Xwayland")
        << saver << false << none << socket << x << wayland;
    QTest::newRow("Wayland only") << saver << false << none << socket << none << wayland;
    QTest::newRow("Wayland, dialog") << QStringList{} << false << none << socket << x << wayland;
    QTest::newRow("QT_QPA_PLATFORM=xcb wins")
        << saver << false << QByteArray("xcb") << socket << x << qt;
    // The expected answer is the default although the program will run on Wayland: Qt reads the
    // variable itself, so the program has nothing to add. The request tells what the program asks
    // for, not where it ends up.
    QTest::newRow("QT_QPA_PLATFORM=wayland is left as it is")
        << saver << false << QByteArray("wayland") << socket << x << qt;
    QTest::newRow("-platform xcb wins")
        << QStringList{"-platform", "xcb", "/s"} << false << none << socket << x << qt;
    // 1234 is an X window's id, of use only to an X11 client. With an X display at hand the handle
    // therefore outweighs the Wayland socket.
    QTest::newRow("preview handed an X window under Xwayland")
        << QStringList{"/p", "1234"} << false << none << socket << x << qt;
    // The X display variable is empty here, but -display names a server, which counts just as
    // well. Without that option the same preview gets Wayland, as the next row shows.
    QTest::newRow("preview handed an X window with -display")
        << QStringList{"-display", ":5", "/p", "1234"} << false << none << socket << none << qt;
    QTest::newRow("preview, Wayland only: refused on Wayland")
        << QStringList{"/p", "1234"} << false << none << socket << none << wayland;
    // No handle means no X window to draw in, so the usual preference for Wayland holds even with
    // /p.
    QTest::newRow("preview without a handle")
        << QStringList{"/p"} << false << none << socket << x << wayland;
    // Here the handle is joined to the option by a colon instead of following as an argument of
    // its own; it must be recognised in this form too.
    QTest::newRow("dialog owned by an X window")
        << QStringList{"/c:1234"} << false << none << socket << x << qt;
    // No argument holds a handle; being started as a hack is enough to stay off Wayland while an X
    // display exists. The next row takes that display away and the answer turns to Wayland.
    QTest::newRow("XScreenSaver's hack")
        << QStringList{"-root"} << true << none << socket << x << qt;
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
    // The leading :: is needed: inside the class the plain name means the test slot, which hides
    // the function under test.
    QCOMPARE(::platformRequest(arguments, startedAsHack,
                               environmentOf(qpaPlatform, waylandDisplay, x11Display)),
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
    // A variant such as wayland-egl counts as the user's choice of Wayland. Asking is then off,
    // since Qt already has its platform from the variable; in this table the two flags are never
    // true together.
    QTest::newRow("QT_QPA_PLATFORM=wayland-egl")
        << QStringList{"/s"} << false << QByteArray("wayland-egl") << false << true << true;
    QTest::newRow("-platform wayland")
        << QStringList{"-platform", "wayland", "/s"} << false << none << false << true << true;
    QTest::newRow("-platform xcb")
        << QStringList{"-platform", "xcb", "/s"} << false << none << false << false << true;
    QTest::newRow("dialog") << QStringList{} << false << none << true << false << false;
    // Not asking for Wayland follows from the window handle together with the X display that the
    // test supplies, as in the platformRequest table.
    QTest::newRow("preview") << QStringList{"/p", "1234"} << false << none << false << false
                             << false;
    // The same /s gives saver mode in the first row; startedAsHack overrides it.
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
    // Both displays are fixed, a Wayland desktop with Xwayland, so the answers differ only through
    // the arguments, the hack flag and the named platform.
    const WaylandDesktop::StartRequest request = ::waylandStartRequest(
        arguments, startedAsHack, environmentOf(qpaPlatform, "wayland-1", ":0"));
    QCOMPARE(request.askForWayland, askForWayland);
    QCOMPARE(request.userChoseWayland, userChoseWayland);
    QCOMPARE(request.saverMode, saverMode);
}

// Only the platforms the program runs on are let through to Qt, named on the command line or in
// the environment, in every form that Qt reads; and plugins only from Qt's own folders.
void TestPlatformRule::refusedPlatform_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's path
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("pluginPath"); // QT_QPA_PLATFORM_PLUGIN_PATH
    QTest::addColumn<QByteArray>("genericPlugins"); // QT_QPA_GENERIC_PLUGINS
    QTest::addColumn<QString>("refusal"); // empty when nothing is refused

    const QByteArray none;
    const QStringList saver{"/s"};
    // %1 is the value as given and %2 the place that named it. The two texts below have it the
    // other way round: first the option or variable, then the value.
    const QString platform
        = QStringLiteral("refuses the platform \"%1\" (%2): it runs on X11 (xcb), Wayland and "
                         "Windows only");
    const QString ownPlugins = QStringLiteral("refuses %1 \"%2\": it loads Qt's own platform "
                                              "plugins only");
    const QString noInput = QStringLiteral("refuses %1 \"%2\": it takes its input from the "
                                           "window system, through no plugin of Qt's");

    QTest::newRow("nothing chosen") << saver << none << none << none << QString();
    // Each entry makes two rows, one through the variable and one through the option. The last
    // three cover the spelling: capitals, parameters after a colon, and a list separated by
    // semicolons.
    for (const char *taken : {"xcb", "wayland", "wayland-egl", "wayland-xcomposite-glx", "windows",
                              "offscreen", "minimal", "XCB", "xcb:options=1", "wayland;xcb"}) {
        QTest::addRow("QT_QPA_PLATFORM=%s", taken)
            << saver << QByteArray(taken) << none << none << QString();
        QTest::addRow("-platform %s", taken)
            << QStringList{"-platform", taken, "/s"} << none << none << none << QString();
    }
    QTest::newRow("--platform xcb")
        << QStringList{"--platform", "xcb", "/s"} << none << none << none << QString();
    QTest::newRow("QT_QPA_PLATFORM=vnc")
        << saver << QByteArray("vnc") << none << none << platform.arg("vnc", "QT_QPA_PLATFORM");
    // The name is judged without regard to case or to what follows the colon, yet the message
    // repeats the whole value unchanged.
    QTest::newRow("QT_QPA_PLATFORM=VNC:size=800x600")
        << saver << QByteArray("VNC:size=800x600") << none << none
        << platform.arg("VNC:size=800x600", "QT_QPA_PLATFORM");
    // One refused entry condemns the list, even behind an accepted one, because Qt goes on to the
    // next entry when the first fails to start.
    QTest::newRow("QT_QPA_PLATFORM=xcb;vnc, the fallback")
        << saver << QByteArray("xcb;vnc") << none << none
        << platform.arg("xcb;vnc", "QT_QPA_PLATFORM");
    // The nothing after the semicolon counts as an entry of its own and is refused, whereas a
    // variable that is not set at all passes.
    QTest::newRow("QT_QPA_PLATFORM=xcb; with an empty fallback")
        << saver << QByteArray("xcb;") << none << none << platform.arg("xcb;", "QT_QPA_PLATFORM");
    QTest::newRow("-platform eglfs") << QStringList{"/s", "-platform", "eglfs"} << none << none
                                     << none << platform.arg("eglfs", "-platform");
    // The message says -platform for the spelling with two dashes as well.
    QTest::newRow("--platform linuxfb") << QStringList{"--platform", "linuxfb", "/s"} << none
                                        << none << none << platform.arg("linuxfb", "-platform");
    // Looking at the first -platform alone would let the second one through.
    QTest::newRow("-platform vnc after -platform xcb")
        << QStringList{"-platform", "xcb", "-platform", "vnc", "/s"} << none << none << none
        << platform.arg("vnc", "-platform");
    // The message must blame the option, not the variable, whose value is acceptable.
    QTest::newRow("-platform vnc over QT_QPA_PLATFORM=xcb")
        << QStringList{"-platform", "vnc", "/s"} << QByteArray("xcb") << none << none
        << platform.arg("vnc", "-platform");
    // Qt reads the platform only as the argument after the option.
    QTest::newRow("-platform=vnc is no option of Qt's")
        << QStringList{"/s", "-platform=vnc"} << none << none << none << QString();
    QTest::newRow("-platform at the end, without a value")
        << QStringList{"/s", "-platform"} << none << none << none << QString();
    QTest::newRow("-platformpluginpath")
        << QStringList{"-platformpluginpath", "/tmp/plugins", "/s"} << none << none << none
        << ownPlugins.arg("-platformpluginpath", "/tmp/plugins");
    QTest::newRow("QT_QPA_PLATFORM_PLUGIN_PATH")
        << saver << none << QByteArray("/tmp/plugins") << none
        << ownPlugins.arg("QT_QPA_PLATFORM_PLUGIN_PATH", "/tmp/plugins");
    QTest::newRow("-plugin tuiotouch, which listens on UDP")
        << QStringList{"/s", "-plugin", "tuiotouch"} << none << none << none
        << noInput.arg("-plugin", "tuiotouch");
    QTest::newRow("QT_QPA_GENERIC_PLUGINS")
        << saver << none << none << QByteArray("evdevkeyboard")
        << noInput.arg("QT_QPA_GENERIC_PLUGINS", "evdevkeyboard");
}

void TestPlatformRule::refusedPlatform()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, pluginPath);
    QFETCH(QByteArray, genericPlugins);
    QFETCH(QString, refusal);

    arguments.prepend(QStringLiteral("/usr/bin/Lumbo3"));
    PlatformEnvironment environment = environmentOf(qpaPlatform, {}, ":0");
    environment.qpaPlatformPluginPath = pluginPath;
    environment.genericPlugins = genericPlugins;
    // No refusal comes back as an empty optional, which value_or turns into the empty text that
    // the table uses for it.
    QCOMPARE(::refusedPlatform(arguments, environment).value_or(QString()), refusal);
}

// A main without a GUI application needs no display, and no Qt platform plugin gets loaded while
// platform names are being tested.
QTEST_GUILESS_MAIN(TestPlatformRule)
#include "tst_platformrule.moc"
