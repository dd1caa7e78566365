#include "processeventfilter.h"
#include "x11family.h"
#include "xcbsupport.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <deque>
#include <vector>

// On X11 the server stamps every event with its own clock. When a change of the screens makes it
// move the pointer, the motion it sends carries the time of the RandR news of that change (an
// output switched off), or a time a few milliseconds after it (a screen shrunk by the next request
// of the same change), while a move the user makes later carries its own. So a move is the
// system's when its time is that of some RandR news or just after it. The news may come just
// after the move in the stream of events, never after an event the server sends once it has sent
// both: so a move is judged once such an event, asked for after the move arrived, is back (a
// property of a little window of our own, changed through Qt's connection: the server answers
// requests in order). The times hold however long our event loop was busy meanwhile, making a new
// screen's window for instance.
namespace X11 {

using XcbSupport::connection;

namespace {

// More than the RandR news of a few changes of the screens in a row, each of which tells of its
// screen, its CRTCs and its outputs. Only the news that came about as fast as the move matters.
constexpr std::size_t rememberedNews = 64;
// How long after the time of its news, on the server's clock, the server's own move may come: the
// requests of one change follow each other at once, so a few milliseconds, more on a busy server.
// A move the user makes that soon after a change is taken for the system's.
constexpr xcb_timestamp_t systemMoveAfterNewsMs = 250;

struct Move
{
    xcb_timestamp_t time;
    QPointer<QObject> context;
    std::function<void()> byUser;
};

class MotionNews : public QAbstractNativeEventFilter
{
public:
    explicit MotionNews(xcb_connection_t *conn)
        : conn(conn)
    {
        const xcb_query_extension_reply_t *randr = xcb_get_extension_data(conn, &xcb_randr_id);
        if (randr && randr->present)
            randrFirstEvent = randr->first_event;
        // Input-only and never mapped: it exists only for its property changes, which Qt never
        // hears of (they end here).
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        marker = xcb_generate_id(conn);
        const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, marker, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_flush(conn);
    }

    void judge(Move move)
    {
        if (markerOut) {
            // The marker under way was asked for before this move arrived.
            nextMoves.push_back(std::move(move));
            return;
        }
        askedMoves.push_back(std::move(move));
        sendMarker();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const int type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY
            && static_cast<const xcb_property_notify_event_t *>(message)->window == marker) {
            markerBack();
            return true;
        }
        if (randrFirstEvent == 0)
            return false;
        if (type == randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            const auto *change
                = static_cast<const xcb_randr_screen_change_notify_event_t *>(message);
            remember(change->timestamp);
            remember(change->config_timestamp);
        } else if (type == randrFirstEvent + XCB_RANDR_NOTIFY) {
            const auto *notify = static_cast<const xcb_randr_notify_event_t *>(message);
            if (notify->subCode == XCB_RANDR_NOTIFY_CRTC_CHANGE) {
                remember(notify->u.cc.timestamp);
            } else if (notify->subCode == XCB_RANDR_NOTIFY_OUTPUT_CHANGE) {
                remember(notify->u.oc.timestamp);
                remember(notify->u.oc.config_timestamp);
            }
        }
        // Qt gets the news too.
        return false;
    }

private:
    void remember(xcb_timestamp_t time)
    {
        if (isNewsTime(time))
            return;
        newsTimes.push_back(time);
        if (newsTimes.size() > rememberedNews)
            newsTimes.pop_front();
    }

    bool isNewsTime(xcb_timestamp_t time) const
    {
        return std::find(newsTimes.begin(), newsTimes.end(), time) != newsTimes.end();
    }

    // The server's clock wraps round after 49 days; the difference wraps with it.
    bool madeBySystem(xcb_timestamp_t moveTime) const
    {
        return std::any_of(newsTimes.begin(), newsTimes.end(), [moveTime](xcb_timestamp_t news) {
            return xcb_timestamp_t(moveTime - news) <= systemMoveAfterNewsMs;
        });
    }

    void sendMarker()
    {
        xcb_change_property(conn, XCB_PROP_MODE_APPEND, marker, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, 0, nullptr);
        xcb_flush(conn);
        markerOut = true;
    }

    void markerBack()
    {
        markerOut = false;
        // A verdict may end the saver or make a new move arrive: judge a batch of its own.
        std::vector<Move> judged;
        judged.swap(askedMoves);
        if (!nextMoves.empty()) {
            askedMoves.swap(nextMoves);
            sendMarker();
        }
        for (const Move &move : judged) {
            if (move.context && !madeBySystem(move.time))
                move.byUser();
        }
    }

    xcb_connection_t *conn;
    uint8_t randrFirstEvent = 0;
    xcb_window_t marker = 0;
    std::deque<xcb_timestamp_t> newsTimes;
    std::vector<Move> askedMoves;
    std::vector<Move> nextMoves;
    bool markerOut = false;
};

MotionNews *news()
{
    static ProcessEventFilter<MotionNews> motionNews;
    return motionNews.installed([] { return new MotionNews(connection()); });
}

} // namespace

void UserMotionAnswers::follow()
{
    news();
}

void UserMotionAnswers::whenMadeByUser(const QMouseEvent &move, QObject *context,
                                       std::function<void()> byUser)
{
    // Qt stamps the mouse events of X11 with the server's time of the event.
    news()->judge({xcb_timestamp_t(move.timestamp()), context, std::move(byUser)});
}

} // namespace X11
