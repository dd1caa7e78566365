#pragma once

#include <QObject>
#include <QSize>

class QWindow;

// Keeps a top-level window the size of the host window it lives in, as the host grows and
// shrinks (XScreenSaver's settings window and the preview pages of Windows resize their preview
// windows). It reads the host's client area a few times a second through HostWindow::clientSize;
// the host's size is in device pixels, the window's in logical ones. It belongs to the window it
// is made for.
class HostSizeFollower : public QObject
{
    Q_OBJECT

public:
    HostSizeFollower(qint64 host, QWindow *window);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QSize hostSize() const;

    qint64 hostWindow;
    QWindow *window;
    // The host's size when the window last took it.
    QSize followedSize;
};
