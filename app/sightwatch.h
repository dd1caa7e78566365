#pragma once

#include <QObject>

class QtDvd;

// Holds a render widget's frames while nothing of its window can be seen (WindowSight: unmapped,
// fully covered, on no lit output), and lets them go on once it can be seen again; the widget's
// clock runs on meanwhile, so the animation resumes where it would have been. It looks a few
// times a second, which costs next to nothing, and belongs to the widget it is made for.
class SightWatch : public QObject
{
    Q_OBJECT

public:
    explicit SightWatch(QtDvd *widget);
    ~SightWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Follows the widget's native window, once it has one; 0 when it has none yet.
    qint64 followWindow();

    QtDvd *widget;
    // The native window followed: the widget's top-level window, once it has one; 0 before.
    qint64 followedWindow = 0;
};
