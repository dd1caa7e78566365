#include "processeventfilter.h"
#include "x11family.h"
#include "xcbsupport.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

// On X11 the server tells of every top-level window that is mapped, moved in the stack or
// reparented, to a client that asks for the root window's substructure. The saver's covers bypass
// the window manager, so no window manager stacks them: they stay on top only as long as the saver
// keeps them there.
namespace X11 {

using XcbSupport::connection;

namespace {

struct Watcher
{
    QPointer<QObject> owner;
    std::function<void()> changed;
};

// Every event about a window's children names that window first and the child second.
struct SubstructureEvent
{
    uint8_t responseType;
    uint8_t pad;
    uint16_t sequence;
    xcb_window_t parent;
    xcb_window_t child;
};

// The news of the root window's children, for everyone who watches. Qt never asked for it, so it
// ends here; the root window's own changes (its size) go on to Qt.
class RootNews : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const SubstructureEvent *>(message);
        bool mayComeAbove = false;
        switch (event->responseType & 0x7f) {
        case XCB_MAP_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            mayComeAbove = true;
            break;
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CREATE_NOTIFY:
            break;
        default:
            return false;
        }
        if (event->parent != root || event->child == root)
            return false;
        if (mayComeAbove)
            tell();
        return true;
    }

    void add(Watcher watcher) { watchers.push_back(std::move(watcher)); }

    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());

private:
    void tell()
    {
        watchers.erase(std::remove_if(watchers.begin(), watchers.end(),
                                      [](const Watcher &watcher) { return !watcher.owner; }),
                       watchers.end());
        // A copy: a watcher may end the saver, and so itself.
        const std::vector<Watcher> now = watchers;
        for (const Watcher &watcher : now) {
            if (watcher.owner)
                watcher.changed();
        }
    }

    std::vector<Watcher> watchers;
};

RootNews *rootNews()
{
    static ProcessEventFilter<RootNews> news;
    return news.installed();
}

// The root's mask of events is this connection's, shared with Qt: the substructure is added to
// what Qt asked for, never put in its place.
void askForSubstructure(xcb_connection_t *conn, xcb_window_t root)
{
    const auto attributes
        = xcbReply(xcb_get_window_attributes_reply, conn, xcb_get_window_attributes(conn, root));
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask;
    if (mask & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)
        return;
    const uint32_t values[] = {mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, values);
    xcb_flush(conn);
}

bool isOurs(xcb_connection_t *conn, xcb_window_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(conn);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

// Whether another program's window, a child of the root that lies above `lowest` in the list of
// children (bottom first), can be seen over one of the rectangles.
bool seenAbove(xcb_connection_t *conn, const xcb_window_t *children, int count, int lowest,
               const std::vector<QRect> &covered)
{
    struct Asked
    {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Asked> asked;
    for (int i = lowest + 1; i < count; ++i) {
        if (!isOurs(conn, children[i])) {
            asked.push_back({xcb_get_window_attributes(conn, children[i]),
                             xcb_get_geometry(conn, children[i])});
        }
    }
    bool seen = false;
    // Every reply is taken, also after the answer is known, so that none is left behind.
    for (const Asked &ask : asked) {
        const auto attributes = xcbReply(xcb_get_window_attributes_reply, conn, ask.attributes);
        const auto geometry = xcbReply(xcb_get_geometry_reply, conn, ask.geometry);
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            const QRect rectangle(geometry->x, geometry->y,
                                  geometry->width + 2 * geometry->border_width,
                                  geometry->height + 2 * geometry->border_width);
            seen = seen || std::any_of(covered.begin(), covered.end(), [&](const QRect &cover) {
                       return cover.intersects(rectangle);
                   });
        }
    }
    return seen;
}

} // namespace

Qt::WindowFlags StackingOrderAnswers::coverFlags()
{
    // Override-redirect: no window manager places, frames, stacks or withholds the focus from it.
    return Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint;
}

void StackingOrderAnswers::watch(QObject *owner, std::function<void()> changed)
{
    RootNews *news = rootNews();
    askForSubstructure(connection(), news->root);
    news->add({owner, std::move(changed)});
}

bool StackingOrderAnswers::anotherAbove(const QList<QWindow *> &windows)
{
    xcb_connection_t *conn = connection();
    if (windows.isEmpty())
        return false;
    std::vector<xcb_window_t> ours;
    std::vector<QRect> covered;
    for (QWindow *window : windows) {
        ours.push_back(xcb_window_t(window->winId()));
        covered.push_back(XcbSupport::rectangleOnRoot(conn, ours.back()));
    }
    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());
    const auto tree = xcbReply(xcb_query_tree_reply, conn, xcb_query_tree(conn, root));
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int lowest = -1;
    for (int i = 0; i < count && lowest < 0; ++i) {
        if (std::find(ours.begin(), ours.end(), children[i]) != ours.end())
            lowest = i;
    }
    return lowest >= 0 && seenAbove(conn, children, count, lowest, covered);
}

void StackingOrderAnswers::raise(const QList<QWindow *> &windows)
{
    xcb_connection_t *conn = connection();
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    for (QWindow *window : windows)
        xcb_configure_window(conn, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_STACK_MODE,
                             above);
    xcb_flush(conn);
}

} // namespace X11
