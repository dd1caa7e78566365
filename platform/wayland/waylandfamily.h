#pragma once

#include "waylanddesktop.h"
#include "waylandlock.h"

// The Wayland family: what only the Wayland desktop answers, the layer shell's covers and the
// lock that holds the session. Every other concern is answered as its header gives it (a client
// that is told nothing of other windows). plugin.cpp hands them out.
namespace Wayland {

class WaylandDesktopAnswers : public WaylandDesktop::Answers
{
public:
    bool isActive() override { return true; }
    bool coversOnOverlay() override;
    void makeOverlay(QWindow *window, QScreen *screen) override;
    // Qt's Wayland platform tells the compositor a window's cursor only when it changes while
    // the pointer is over it.
    void keepPointerHidden(QWindow *window) override;
};

class WaylandLockAnswers : public WaylandLock::Answers
{
public:
    bool holdsSession() override;
    void watch(QObject *owner, std::function<void()> onLock) override;
};

} // namespace Wayland
