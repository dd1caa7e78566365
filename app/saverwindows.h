#pragma once

#include "coversontop.h"
#include "inputhold.h"

#include <QGuiApplication>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QScreen;
class QWindow;

// Saver mode's windows: one full-screen window on every screen for as long as the saver runs.
// Screens that come, go or change their mode while it runs (a monitor waking up, a docking
// station, a projector) get, lose or refit their window. Screens going away never end the saver,
// not even the last one: it covers them again when they return. The windows lie above every
// other window (CoversOnTop) and, where the platform lets them take the focus themselves, keep it
// (InputHold). Where they cannot, what ends the saver besides the input its windows handle is
// another application taking the focus.
class SaverWindows : public QObject
{
    Q_OBJECT

public:
    // Creates a window for every screen there is now and places it there; none is shown yet.
    SaverWindows();
    ~SaverWindows() override;

    // Shows the windows made at the start full screen, in the order of the screen list.
    void showAll();

    // Takes every window off the screen at once, before they are torn down: taking down their GL
    // takes a while (seconds under wine), and the user who ended the saver wants the desktop back
    // now.
    void hideAll();

private:
    struct Cover
    {
        QScreen *screen = nullptr;
        std::unique_ptr<QWindow> window;
    };

    static void fit(QWindow *window, QScreen *screen);

    QWindow *cover(QScreen *screen);
    static void showCover(QWindow *window);
    void uncover(QScreen *screen);
    // The window that holds the input, where there is one; null while every screen is away.
    QWindow *firstWindow() const;
    QList<QWindow *> windows() const;
    void followApplicationState(Qt::ApplicationState state);
    void checkFocus();

    std::vector<Cover> covers;
    CoversOnTop onTop{[this] { return windows(); }};
    // Takes the focus once the windows show, on the first of them.
    InputHold inputHold;
    bool hasBeenActive = false;
    // Runs while the application is without the focus and nobody else has it: the library says
    // nothing more until one of our windows gets it back, so it is the saver that looks again.
    QTimer focusCheck;
    // Whether the last look found another program holding the focus: it ends the saver only when
    // two looks in a row find it so, as a program that takes the focus for a moment gives it back.
    bool anotherProgramSeen = false;
};
