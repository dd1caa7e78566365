#pragma once

#include <QObject>

#include <functional>

// Holds the frames of what shows the animation (a QtDvd window, or the dialog's widget) while
// nothing of its window can be seen (WindowSight: unmapped, fully covered, on no lit output), and
// lets them go on once it can be seen again; the clock runs on meanwhile, so the animation
// resumes where it would have been. It looks a few times a second, which costs next to nothing,
// and belongs to what it is made for.
class OutOfSightHold : public QObject
{
    Q_OBJECT

public:
    // `shown` is a QWindow or a QWidget that can hold its frames (holdFrames(bool)).
    template<class Shown>
    explicit OutOfSightHold(Shown *shown)
        : OutOfSightHold(shown, [shown](bool held) { shown->holdFrames(held); })
    { }
    ~OutOfSightHold() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    OutOfSightHold(QObject *shown, std::function<void(bool held)> holdFrames);

    // Follows the top-level native window of what is shown, once it has one; 0 when it has none
    // yet.
    qint64 followWindow();
    // Holds the frames or lets them go, as the system says of the window now.
    void look();

    QObject *shown;
    std::function<void(bool held)> holdFrames;
    // The native window followed: the animation's top-level one, once it has one; 0 before.
    qint64 followedWindow = 0;
};
