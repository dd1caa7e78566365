#pragma once

#include <QObject>

class QtDvd;

// Holds an animation window's frames while nothing of its window can be seen (WindowSight:
// unmapped, fully covered, on no lit output), and lets them go on once it can be seen again; the
// window's clock runs on meanwhile, so the animation resumes where it would have been. It looks a
// few times a second, which costs next to nothing, and belongs to the window it is made for.
class SightWatch : public QObject
{
    Q_OBJECT

public:
    explicit SightWatch(QtDvd *window);
    ~SightWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Follows the widget's native window, once it has one; 0 when it has none yet.
    qint64 followWindow();

    QtDvd *window;
    // The native window followed: the animation's top-level one, once it has one; 0 before.
    qint64 followedWindow = 0;
};
