#pragma once

#include <QObject>

#include <cstdint>

class QtDvd;

// Holds a render widget's frames while nobody can see its window (WindowSight: on Windows, the
// display off) and lets them go on when it can be seen again; the widget's clock runs on, so the
// animation resumes at the time it would have reached. It belongs to the widget it watches.
class SightHold : public QObject
{
    Q_OBJECT

public:
    explicit SightHold(QtDvd *widget);
    ~SightHold() override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QtDvd *widget;
    std::int64_t followed = 0;
};
