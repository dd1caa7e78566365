// The input rules of a saver window, in this process on a virtual X display: which mouse moves
// count towards the twelve that end the saver. The moves come in through the library as the
// window system's, each with the server time it carries; the RandR news of changes of the screens
// is handed to the application's native event filters as the library hands them the server's.
#include "saverinput.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QWindow>
#include <QX11Info>
#include <QtTest>

#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

// A step of the user or the system, with the server time it carries. A system move carries the
// time of the news of the change that came with it when that news comes after it (an output
// switched off), a time a few milliseconds after it otherwise (a screen shrunk by the change's
// next request); a user's move carries a time of its own.
enum class Step {
    UserMove,
    SystemMove, // the move that came with the last news, or with the next one
    NewsOfScreen, // RRScreenChangeNotify
    NewsOfCrtc, // RRNotify, a CRTC changed
    Pause, // a second on the server's clock
};
using Steps = QList<Step>;

Steps repeated(const Steps &steps, int times)
{
    Steps all;
    for (int i = 0; i < times; ++i)
        all += steps;
    return all;
}

constexpr int syncTimeoutMs = 10000;

// Waits until everything the server has sent so far has been handled by the application: a
// property change of a window of the test's own comes back as an event after all of it.
class ServerSync : public QAbstractNativeEventFilter
{
public:
    ServerSync()
        : conn(QX11Info::connection())
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        window = xcb_generate_id(conn);
        const uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          values);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ServerSync() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(conn, window);
        xcb_flush(conn);
    }

    // False when the application had been told to end before (what was handled meanwhile may
    // have told it so: the next call tells), or when the time ran out; then it is told to end
    // with 2.
    bool handleEverythingSent()
    {
        xcb_change_property(conn, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, 0, nullptr);
        xcb_flush(conn);
        back = false;
        // A loop started once the application has been told to end returns -1 at once.
        QEventLoop loop;
        waiting = &loop;
        QTimer::singleShot(syncTimeoutMs, &loop, [] { QCoreApplication::exit(2); });
        const int ending = loop.exec();
        waiting = nullptr;
        return ending != -1 && back;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, long *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY
            || static_cast<const xcb_property_notify_event_t *>(message)->window != window)
            return false;
        back = true;
        if (waiting)
            waiting->quit();
        return true;
    }

private:
    xcb_connection_t *conn;
    xcb_window_t window = 0;
    QEventLoop *waiting = nullptr;
    bool back = false;
};

// The news, as Qt's connection would get it from the server.
void deliverNews(Step kind, xcb_timestamp_t time)
{
    const xcb_query_extension_reply_t *randr
        = xcb_get_extension_data(QX11Info::connection(), &xcb_randr_id);
    QVERIFY(randr && randr->present);
    long result = 0;
    if (kind == Step::NewsOfScreen) {
        xcb_randr_screen_change_notify_event_t news{};
        news.response_type = randr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
        news.timestamp = time;
        news.config_timestamp = time;
        news.root = QX11Info::appRootWindow();
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &news,
                                                                &result);
    } else {
        xcb_randr_notify_event_t news{};
        news.response_type = randr->first_event + XCB_RANDR_NOTIFY;
        news.subCode = XCB_RANDR_NOTIFY_CRTC_CHANGE;
        news.u.cc.timestamp = time;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &news,
                                                                &result);
    }
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestSaverInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsMoves_data();
    void countsMoves();
};

void TestSaverInput::initTestCase()
{
    if (!QX11Info::isPlatformX11())
        QSKIP("needs an X display (tests/with-display.sh)");
}

void TestSaverInput::countsMoves_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("ends");

    const Step move = Step::UserMove;
    const Step systemMove = Step::SystemMove;
    const Step pause = Step::Pause;
    QTest::newRow("eleven moves") << repeated({move}, 11) << false;
    QTest::newRow("twelve moves") << repeated({move}, 12) << true;
    // The news of a change may come just before the move it caused or just after it.
    QTest::newRow("twelve system moves, each just after the news of its change")
        << repeated({Step::NewsOfScreen, systemMove, pause}, 12) << false;
    QTest::newRow("twelve system moves, each just before the news of its change")
        << repeated({systemMove, Step::NewsOfScreen, pause}, 12) << false;
    QTest::newRow("twelve system moves, each just before the news of its CRTC")
        << repeated({systemMove, Step::NewsOfCrtc, pause}, 12) << false;
    // The user's moves count however close before a change they come; just after one they are
    // taken for the system's.
    QTest::newRow("twelve moves, each just before a change")
        << repeated({move, Step::NewsOfScreen, systemMove, pause}, 12) << true;
    QTest::newRow("twelve moves, each just after a change")
        << repeated({Step::NewsOfScreen, systemMove, move, pause}, 12) << false;
    QTest::newRow("eleven moves among the system's")
        << repeated({systemMove, Step::NewsOfCrtc, pause, move, Step::NewsOfScreen, systemMove}, 11)
        << false;
    QTest::newRow("twelve moves a while after twelve changes")
        << repeated({Step::NewsOfScreen, systemMove}, 12) + Steps{pause} + repeated({move}, 12)
        << true;
}

// The steps run inside the application's event loop, which the saver's ending leaves with 0; the
// end of the steps, each handled before the next, leaves it with 1. Every move goes somewhere
// new: the library drops a move to where the pointer already is.
void TestSaverInput::countsMoves()
{
    QFETCH(Steps, steps);
    QFETCH(bool, ends);

    QWindow window;
    window.setGeometry(0, 0, 400, 100);
    new SaverInput(&window, [] { return QImage(); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ServerSync server;
    QVERIFY(server.handleEverythingSent());

    // Times far from the server's own, which the window's showing brought.
    static xcb_timestamp_t time = 4000000000u;
    xcb_timestamp_t lastNews = 0;
    int place = 0;
    const auto moveAt = [&](xcb_timestamp_t when) {
        const QPointF local(10 + place++, 50);
        qt_handleMouseEvent(&window, local, window.mapToGlobal(local.toPoint()), Qt::NoButton,
                            Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, int(when));
    };

    const auto isNews
        = [](Step step) { return step == Step::NewsOfScreen || step == Step::NewsOfCrtc; };
    int step = 0;
    const auto next = [&] {
        while (step < steps.size()) {
            const Step current = steps.at(step++);
            const bool newsFollows = step < steps.size() && isNews(steps.at(step));
            switch (current) {
            case Step::UserMove:
                moveAt(time += 10);
                break;
            case Step::SystemMove:
                moveAt(newsFollows ? time + 10 : lastNews + 3);
                break;
            case Step::NewsOfScreen:
            case Step::NewsOfCrtc:
                deliverNews(current, lastNews = (time += 10));
                break;
            case Step::Pause:
                time += 1000;
                break;
            }
            // The news of a change comes at once after its move, as the server sends them.
            if (current == Step::SystemMove && newsFollows)
                continue;
            if (!server.handleEverythingSent())
                return;
        }
        // The last step's verdict may have ended it.
        if (server.handleEverythingSent())
            QCoreApplication::exit(1);
    };
    QTimer::singleShot(0, &window, next);
    QCOMPARE(QCoreApplication::exec(), ends ? 0 : 1);
}

QTEST_MAIN(TestSaverInput)
#include "tst_saverinput.moc"
