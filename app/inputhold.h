#pragma once

#include "focusholder.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWindow;

// The saver's hold on the keys, where its windows can take the keyboard focus themselves (X11):
// it holds no grab, which a screen lock needs, but keeps the focus on one of its windows, so that
// what the user types reaches nobody else. Another program that takes the focus the ordinary way
// (a window manager handing it back, a window that asks for it) has it taken back at once; one
// that grabs the keyboard (a screen lock, a menu, a window manager's key binding) ends the saver,
// with exit code 0 and no line, and gets every key from then on. The hold is on one window of the
// saver's and moves with it: when that window goes, the saver takes the focus on one that is left.
class InputHold : public QObject
{
    Q_OBJECT

public:
    explicit InputHold(QObject *parent = nullptr);

    // Whether the saver keeps the focus itself; where it cannot (Windows, Wayland), it ends when
    // another program takes the focus (SaverWindows).
    static bool keepsFocus() { return FocusHolder::canTake(); }

    // Takes the focus on this window, which must be showing, or keeps it there; null when the
    // saver has no window left, as while every screen is away.
    void follow(QWindow *window);

    // Takes the focus back on the window that holds it, unless one of ours has it.
    void takeBack();

private:
    void lost(FocusHolder::Loss loss);

    QPointer<QWindow> holder;
    // The news of a loss is looked at once the event loop has read what came with it: a move
    // between two of our windows comes as a loss followed by a gain.
    QTimer lookAgain;
};
