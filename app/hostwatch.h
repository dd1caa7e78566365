#pragma once

#include "hostwindow.h"

#include <QObject>
#include <QRect>

class QWindow;

// Watches the host's window for a window that lives in it, a few times a second: once the host
// is gone, the application ends (exit code 0: the host going away is how the screen-saver host
// ends a preview); while it is there, the window keeps to the host's client area as the host
// grows, shrinks and moves (XScreenSaver's settings window and the preview pages of Windows
// resize their preview windows). The host measures in device pixels, the window in logical ones.
// It belongs to the window it is made for.
class HostWatch : public QObject
{
    Q_OBJECT

public:
    // Inside: the window is a child of the host, at its origin. Over: the window is a top-level
    // window of its own that lies over the host's client area on the screen, kept in the host's
    // place in the stacking order and showing only what the user sees of the host (where adopted
    // windows do not show, see embedInHost; HostWindow::keepOver).
    enum class Placement { Inside, Over };

    HostWatch(qint64 host, QWindow *window, Placement placement);

    // The window's geometry for the host's client area as it is now; an empty one when the host
    // cannot be read (it is going) or has shrunk to nothing.
    QRect wantedGeometry() const;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QRect hostArea() const;
    QRect geometryFor(const QRect &area) const;
    bool followHostShown();
    void followHostArea();

    qint64 hostWindow;
    QWindow *window;
    Placement placement;
    // The host's area, in device pixels, when the window last took it.
    QRect followedArea;
    bool hiddenWithHost = false;
    HostWindow::KeptOver keptOver;
};
