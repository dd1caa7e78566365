#pragma once

#include "qtdvd.h"

class HostHandle;

// The animation drawn inside a window of the screen-saver host, given by its native handle. It
// fills the host's client area, following its size (see embedInHost).
class QtPreview : public QtDvd
{
    Q_OBJECT

public:
    explicit QtPreview(const HostHandle &host, QWindow *parent = nullptr);

    // False when the host refused the window (it cannot have such a child): the window was then
    // left outside the host and must not be shown.
    bool isInsideHost() const { return insideHost; }

private:
    bool insideHost = false;
};
