#pragma once

#include "qtdvd.h"

// The animation drawn inside a window of the screen-saver host, given by its native handle. It
// fills the host's client area as it was at the start and ends once the host window is gone.
class QtPreview : public QtDvd
{
    Q_OBJECT

public:
    explicit QtPreview(const QString &handle, QWidget *parent = nullptr);

    // Waits, in half-second steps and for a few seconds at most, until the handle names an
    // existing window. The window is adopted and sized at construction, so the entry point asks
    // this first: a handle that names no window must not leave a process asleep for good, nor a
    // window sized from a rectangle that was never read.
    static bool waitForHost(const QString &handle);

    // False when the host refused the window (it cannot have such a child): the window was then
    // left outside the host and must not be shown.
    bool isInsideHost() const { return insideHost; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qint64 hostWindow = 0;
    bool insideHost = false;
};
