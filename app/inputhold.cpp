#include "inputhold.h"

#include "inputgrab.h"

#include <QCoreApplication>
#include <QWindow>

InputHold::InputHold(QObject *parent)
    : QObject(parent)
{
    lookAgain.setSingleShot(true);
    connect(&lookAgain, &QTimer::timeout, this, &InputHold::takeBack);
    FocusHolder::watchLosses(this, [this](FocusHolder::Loss loss) { lost(loss); });
}

void InputHold::follow(QWindow *window)
{
    if (!keepsFocus() || window == holder)
        return;
    holder = window;
    if (window)
        FocusHolder::take(window);
}

void InputHold::takeBack()
{
    if (!holder || FocusHolder::keyboardFocus() == FocusHolder::Holder::ThisProgram)
        return;
    // Another program that grabbed the keyboard while the focus was away from our windows sent
    // them no news of it: taken back now, the focus would go on under its grab.
    if (InputGrab::keyboardHeldElsewhere()) {
        QCoreApplication::quit();
        return;
    }
    FocusHolder::take(holder);
}

void InputHold::lost(FocusHolder::Loss loss)
{
    switch (loss) {
    case FocusHolder::Loss::Grabbed:
        QCoreApplication::quit();
        return;
    case FocusHolder::Loss::Moved:
        if (!lookAgain.isActive())
            lookAgain.start(0);
        return;
    }
}
