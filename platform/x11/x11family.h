#pragma once

#include "desktoproot.h"
#include "displayloss.h"
#include "focusholder.h"
#include "hostwindow.h"
#include "inputgrab.h"
#include "stackingorder.h"
#include "usermotion.h"
#include "windowsight.h"

// The X11 family: each concern answered by asking the X server, on Qt's own connection (one file
// each here, their helpers in xcbsupport.h and xcbreply.h). plugin.cpp hands them out.
namespace X11 {

class DesktopRootAnswers : public DesktopRoot::Answers
{
public:
    std::int64_t window() override;
};

class DisplayLossAnswers : public DisplayLoss::Answers
{
public:
    void endWithLine(void (*say)(const QString &text)) override;
};

class FocusHolderAnswers : public FocusHolder::Answers
{
public:
    FocusHolder::Holder keyboardFocus() override;
    bool canTake() override { return true; }
    void take(QWindow *window) override;
    void watchLosses(QObject *owner, std::function<void(FocusHolder::Loss)> lost) override;
};

class HostWindowAnswers : public HostWindow::Answers
{
public:
    bool adopt(std::int64_t child, std::int64_t host) override;
    HostWindow::Size clientSize(std::int64_t host) override;
    bool exists(std::int64_t host) override;
    bool isRootWindow(std::int64_t host) override;
    bool setOwner(std::int64_t window, std::int64_t owner) override;
    HostWindow::Rect frame(std::int64_t window) override;
    // An X window has no frame of its own: its whole inside is the client area.
    HostWindow::Rect clientArea(std::int64_t host) override { return frame(host); }
    bool isShown(std::int64_t host) override;
    // Every X11 preview is a child of its host, and a child window of another client's shows
    // what its own client draws into it (XEmbed and XScreenSaver's hacks rely on it): nothing to
    // keep over the host.
    bool showsAdoptedWindows() override { return true; }
};

class InputGrabAnswers : public InputGrab::Answers
{
public:
    bool keyboardHeldElsewhere() override;
};

class StackingOrderAnswers : public StackingOrder::Answers
{
public:
    Qt::WindowFlags coverFlags() override;
    void watch(QObject *owner, std::function<void()> changed) override;
    bool anotherAbove(const QList<QWindow *> &windows) override;
    void raise(const QList<QWindow *> &windows) override;
};

class UserMotionAnswers : public UserMotion::Answers
{
public:
    void follow() override;
    void whenMadeByUser(const QMouseEvent &move, QObject *context,
                        std::function<void()> byUser) override;
};

class WindowSightAnswers : public WindowSight::Answers
{
public:
    void follow(std::int64_t window) override;
    void forget(std::int64_t window) override;
    bool canBeSeen(std::int64_t window) override;
};

} // namespace X11
