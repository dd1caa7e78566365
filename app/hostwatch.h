#pragma once

#include <QObject>

// Ends the application once the host window is gone, checking ten times a second: the host
// going away is how the screen-saver host ends a preview. It belongs to the object it is made
// for.
class HostWatch : public QObject
{
    Q_OBJECT

public:
    HostWatch(qint64 host, QObject *parent);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    qint64 hostWindow;
};
