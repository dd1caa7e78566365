#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWindow;

// The saver's hold on the keyboard and the pointer, where the platform has one (X11): while the
// saver holds both, no key or click reaches a program behind it, whatever the window manager does
// with the focus. The hold is on one window of the saver's and moves with it: when that window
// goes, the saver takes it again on one that is left. A hold that another program has (an open
// menu, a drag) is tried again for a few seconds; if it still cannot be had, the saver says so in
// one line and relies on the focus instead, for good.
class InputHold : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Trying,
        Held,
        // Another program kept it, or this platform has none: the focus rule ends the saver.
        GivenUp,
    };

    // `givenUp` is called once, when the saver stops trying.
    explicit InputHold(std::function<void()> givenUp, QObject *parent = nullptr);

    // Takes the hold on this window, which must be showing, or keeps it there; null when the
    // saver has no window left, as while every screen is away.
    void follow(QWindow *window);

    State state() const { return current; }

private:
    void tryAgain();
    void giveUp(const QString &why);

    std::function<void()> givenUp;
    State current = State::Trying;
    QPointer<QWindow> holder;
    bool keyboardHeld = false;
    bool pointerHeld = false;
    QTimer retry;
    QDeadlineTimer tryUntil;
};
