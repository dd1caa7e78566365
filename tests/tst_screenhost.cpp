// Preview mode handed the whole screen as its host: the root window, or a virtual root that
// stands in for it. The preview would cover the screen, take no key or click and run until
// killed; it is refused at once with one line and exit code 2, as a handle that cannot be a host.
// An ordinary window next to them is still taken, so that the refusal is the windows' and not
// the handles'.
#include "otherclient.h"
#include "processend.h"

#include <QtTest>

#include <xcb/xcb.h>

namespace {

constexpr int exitTimeoutMs = 20000;
constexpr int embedTimeoutMs = 30000;

enum class Host {
    Root, // the root window itself
    VirtualRootOfItself, // a child of the root whose __SWM_VROOT names itself (XScreenSaver's)
    NamedVirtualRoot, // a window that a child of the root names in its __SWM_VROOT
    Ordinary, // a window nobody names: taken
};

} // namespace

Q_DECLARE_METATYPE(Host)

class TestScreenHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeScreenRefused_data();
    void wholeScreenRefused();

private:
    // Sets __SWM_VROOT of `window` to `virtualRoot`, as a window manager would, on a connection
    // of the test's own (any client may set any window's properties).
    void markVirtualRoot(xcb_window_t window, xcb_window_t virtualRoot);

    OtherClient display;
    xcb_connection_t *marker = nullptr;
    QTemporaryDir runtimeDir;
};

void TestScreenHost::initTestCase()
{
    QVERIFY2(display.isOpen(), "no X display");
    marker = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(marker));
}

void TestScreenHost::cleanupTestCase()
{
    if (marker)
        xcb_disconnect(marker);
}

void TestScreenHost::markVirtualRoot(xcb_window_t window, xcb_window_t virtualRoot)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(marker, false, 11, "__SWM_VROOT");
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(marker, cookie, nullptr);
    QVERIFY(atom);
    xcb_change_property(marker, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_WINDOW, 32, 1,
                        &virtualRoot);
    std::free(atom);
    std::free(xcb_get_input_focus_reply(marker, xcb_get_input_focus(marker), nullptr));
}

void TestScreenHost::wholeScreenRefused_data()
{
    QTest::addColumn<Host>("host");
    QTest::newRow("the root window") << Host::Root;
    QTest::newRow("a virtual root that names itself") << Host::VirtualRootOfItself;
    QTest::newRow("a window named as the virtual root") << Host::NamedVirtualRoot;
    QTest::newRow("an ordinary window is taken") << Host::Ordinary;
}

void TestScreenHost::wholeScreenRefused()
{
    QFETCH(Host, host);

    const QRect place(20, 20, 160, 90);
    xcb_window_t handle = 0;
    switch (host) {
    case Host::Root:
        handle = display.root();
        break;
    case Host::VirtualRootOfItself:
        handle = display.createWindow(place);
        markVirtualRoot(handle, handle);
        break;
    case Host::NamedVirtualRoot:
        handle = display.createWindow(place);
        markVirtualRoot(display.createWindow(place.translated(200, 0)), handle);
        break;
    case Host::Ordinary:
        handle = display.createWindow(place);
        break;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess preview;
    preview.setProcessEnvironment(environment);
    preview.start(QStringLiteral(LUMBO_EXECUTABLE), {"/p", QString::number(handle)});
    QVERIFY(preview.waitForStarted(exitTimeoutMs));

    if (host == Host::Ordinary) {
        QTRY_VERIFY_WITH_TIMEOUT(display.children(handle).size() == 1, embedTimeoutMs);
        display.destroy(handle);
        QVERIFY(preview.waitForFinished(exitTimeoutMs));
        QCOMPARE(howEnded(preview), endedWith(0));
        return;
    }
    QVERIFY(preview.waitForFinished(exitTimeoutMs));
    QCOMPARE(howEnded(preview), endedWith(2));
    const QByteArray errors = preview.readAllStandardError();
    QCOMPARE(errors,
             "Lumbo3: the handle \"" + QByteArray::number(handle)
                 + "\" names the whole screen (the root window), which is no preview's host\n");
}

QTEST_GUILESS_MAIN(TestScreenHost)
#include "tst_screenhost.moc"
