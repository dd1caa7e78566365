#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QWindow;

// Keeps the saver's covers above every window of other programs: a notification, a popup or an
// always-on-top window that comes above one of them goes below again within a fifth of a second.
// A screen lock's window never does: the lock holds the keyboard, and a window above the covers
// while another program holds the keyboard ends the saver instead. A window that keeps raising
// itself must not make the two fight at full speed: the covers rise at most ten times a second,
// and the stacking is looked at once for each batch of news.
class CoversOnTop : public QObject
{
    Q_OBJECT

public:
    using Covers = std::function<QList<QWindow *>()>;

    explicit CoversOnTop(Covers covers, QObject *parent = nullptr);

private:
    void newsCame();
    void look();

    Covers covers;
    QTimer nextLook;
    QElapsedTimer sinceRaised;
    QElapsedTimer sinceNews;
    QElapsedTimer sinceFirstNews;
};
