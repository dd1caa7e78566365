#pragma once

#include "focusholder.h"
#include "stackingorder.h"
#include "usermotion.h"
#include "windowshostwindow.h"
#include "windowsight.h"

// The Windows family: each concern answered through Win32 (one file each here). Windows gives no
// program all of the keyboard, has no root window for the hack and no Wayland: those concerns
// answer as their headers give it. plugin.cpp hands them out.
namespace Windows {

class FocusHolderAnswers : public FocusHolder::Answers
{
public:
    FocusHolder::Holder keyboardFocus() override;
    // The system decides who comes to the foreground, so canTake() stays false: a saver there
    // ends when another program does.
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
    // The system's own moves never get further than the filter this installs, so every move that
    // reaches a window is the user's, as whenMadeByUser() gives it. A tablet's moves arrive as
    // tablet events, which Qt turns into mouse events of its own making: they count too.
    void follow() override;
};

class WindowSightAnswers : public WindowSight::Answers
{
public:
    void follow(std::int64_t window) override;
    void forget(std::int64_t window) override;
    bool canBeSeen(std::int64_t window) override;
};

} // namespace Windows
