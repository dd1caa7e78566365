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
    // The system's move 0.24 s after the last news: a busy server's, as late as it comes.
    LateSystemMove,
    // The user's move 0.3 s after the last news: as soon after a change as a hand moves.
    UserMoveAfterChange,
    NewsOfScreen, // RRScreenChangeNotify
    NewsOfCrtc, // RRNotify, a CRTC changed
    // The news of a screen change that comes in once the saver's question about the moves
    // before it is answered: the next step's move comes before its news and before that answer.
    NewsOfScreenAfterAnswer,
    Pause, // a second on the server's clock
    // The next step comes at once, before the server has answered what came before it: several
    // moves in one round trip.
    AtOnce,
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
        return ending != -1 && back && !toldToEnd();
    }

    // Whether the application has been told to end. The answer and what ends the application may
    // be handled in one pass of the loop, which then returns as answered: a loop started now
    // returns -1 at once if so, and otherwise ends by itself.
    static bool toldToEnd()
    {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
        return probe.exec() == -1;
    }

    xcb_window_t ownWindow() const { return window; }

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

// Holds news back until the saver's next question about its moves comes back answered (the
// change of a property of its own, on Qt's connection), and hands it on just after the saver has
// handled that answer: news that the server sent after the answer.
class NewsAfterAnswer : public QAbstractNativeEventFilter
{
public:
    explicit NewsAfterAnswer(xcb_window_t ownWindow)
        : ownWindow(ownWindow)
    {
        // The filter installed last is asked first: before the saver's.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~NewsAfterAnswer() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    void holdBack(std::function<void()> deliver) { held = std::move(deliver); }

    bool nativeEventFilter(const QByteArray &type, void *message, long *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (!held || type != "xcb_generic_event_t"
            || (event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY
            || static_cast<const xcb_property_notify_event_t *>(message)->window == ownWindow)
            return false;
        // The answer goes to the saver first, then the news comes.
        const std::function<void()> deliver = std::move(held);
        held = nullptr;
        long result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent(type, message, &result);
        deliver();
        return true;
    }

private:
    xcb_window_t ownWindow;
    std::function<void()> held;
};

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
    // A busy server's move comes as late as a quarter of a second after its news; a hand moves
    // later than that after a change.
    QTest::newRow("twelve system moves, each 0.24 s after the news of its change")
        << repeated({Step::NewsOfScreen, Step::LateSystemMove, pause}, 12) << false;
    QTest::newRow("twelve moves, each 0.3 s after a change")
        << repeated({Step::NewsOfScreen, systemMove, Step::UserMoveAfterChange, pause}, 12) << true;
    // Moves that come faster than the server answers: each is judged all the same, the system's
    // by the news that comes after the first answer.
    const Step atOnce = Step::AtOnce;
    QTest::newRow("twelve moves within one round trip") << repeated({atOnce, move}, 12) << true;
    QTest::newRow("eleven moves, each with a system move within one round trip, its news later")
        << repeated({atOnce, move, systemMove, Step::NewsOfScreenAfterAnswer, pause}, 11) << false;
    QTest::newRow("twelve moves, each with a system move within one round trip, its news later")
        << repeated({atOnce, move, systemMove, Step::NewsOfScreenAfterAnswer, pause}, 12) << true;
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

    NewsAfterAnswer newsAfterAnswer(server.ownWindow());
    const auto isNews = [](Step step) {
        return step == Step::NewsOfScreen || step == Step::NewsOfCrtc
            || step == Step::NewsOfScreenAfterAnswer;
    };
    int step = 0;
    bool atOnce = false;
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
            case Step::LateSystemMove:
                moveAt(lastNews + 240);
                break;
            case Step::UserMoveAfterChange:
                moveAt(time = lastNews + 300);
                break;
            case Step::NewsOfScreen:
            case Step::NewsOfCrtc:
                deliverNews(current, lastNews = (time += 10));
                break;
            case Step::NewsOfScreenAfterAnswer: {
                const xcb_timestamp_t newsTime = lastNews = (time += 10);
                newsAfterAnswer.holdBack([newsTime] { deliverNews(Step::NewsOfScreen, newsTime); });
                break;
            }
            case Step::Pause:
                time += 1000;
                break;
            case Step::AtOnce:
                atOnce = true;
                continue;
            }
            // The news of a change comes at once after its move, as the server sends them.
            if ((current == Step::SystemMove && newsFollows) || std::exchange(atOnce, false))
                continue;
            if (!server.handleEverythingSent())
                return;
        }
        // The last step's verdict may have ended it. A question the saver asked while the last
        // answer was handled is answered after the first sync's.
        if (server.handleEverythingSent() && server.handleEverythingSent())
            QCoreApplication::exit(1);
    };
    QTimer::singleShot(0, &window, next);
    QCOMPARE(QCoreApplication::exec(), ends ? 0 : 1);
}

QTEST_MAIN(TestSaverInput)
#include "tst_saverinput.moc"
