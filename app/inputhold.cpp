#include "inputhold.h"

#include "inputgrab.h"
#include "say.h"

#include <QWindow>

namespace {
// How often and how long another program's hold is waited for: a menu closes or a drag ends
// within a few seconds.
constexpr int retryMs = 100;
constexpr int tryForMs = 3000;
} // namespace

InputHold::InputHold(std::function<void()> givenUp, QObject *parent)
    : QObject(parent),
      givenUp(std::move(givenUp))
{
    retry.setInterval(retryMs);
    connect(&retry, &QTimer::timeout, this, &InputHold::tryAgain);
    if (!InputGrab::available())
        current = State::GivenUp;
}

void InputHold::follow(QWindow *window)
{
    if (current == State::GivenUp || window == holder)
        return;
    // The server lets go of a hold by itself when its window goes; a new window takes both.
    holder = window;
    keyboardHeld = pointerHeld = false;
    retry.stop();
    if (!window) {
        current = State::Trying;
        return;
    }
    tryUntil.setRemainingTime(tryForMs);
    tryAgain();
}

void InputHold::tryAgain()
{
    if (!holder) {
        retry.stop();
        return;
    }
    InputGrab::Outcome keyboard = InputGrab::Outcome::Held;
    InputGrab::Outcome pointer = InputGrab::Outcome::Held;
    if (!keyboardHeld) {
        keyboard = InputGrab::grabKeyboard(holder);
        keyboardHeld = keyboard == InputGrab::Outcome::Held;
    }
    if (!pointerHeld) {
        pointer = InputGrab::grabPointer(holder);
        pointerHeld = pointer == InputGrab::Outcome::Held;
    }
    if (keyboardHeld && pointerHeld) {
        current = State::Held;
        retry.stop();
        return;
    }
    current = State::Trying;
    if (!tryUntil.hasExpired()) {
        if (!retry.isActive())
            retry.start();
        return;
    }
    const QString missing = !keyboardHeld && !pointerHeld
        ? QStringLiteral("keyboard and the pointer")
        : !keyboardHeld ? QStringLiteral("keyboard")
                        : QStringLiteral("pointer");
    const bool heldElsewhere
        = keyboard == InputGrab::Outcome::Busy || pointer == InputGrab::Outcome::Busy;
    giveUp(heldElsewhere
               ? QStringLiteral("another program holds the %1").arg(missing)
               : QStringLiteral("the system would not give the saver the %1").arg(missing));
}

void InputHold::giveUp(const QString &why)
{
    retry.stop();
    current = State::GivenUp;
    say(QStringLiteral("%1: the saver ends when another program takes the focus").arg(why));
    givenUp();
}
