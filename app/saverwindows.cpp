#include "saverwindows.h"

#include "devicepixels.h"
#include "focusholder.h"
#include "stackingorder.h"
#include "waylanddesktop.h"
#include "windowroles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
// How long the application must stay without the focus before the saver ends.
constexpr int focusLossGraceMs = 500;
} // namespace

SaverWindows::SaverWindows()
{
    // Every window is placed on its screen before any is shown: without a window manager,
    // showFullScreen() alone leaves a window at its old size.
    for (QScreen *screen : QGuiApplication::screens())
        cover(screen);

    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        showCover(cover(screen));
        inputHold.follow(firstWindow());
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SaverWindows::uncover);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &SaverWindows::followApplicationState);
    focusCheck.setSingleShot(true);
    connect(&focusCheck, &QTimer::timeout, this, &SaverWindows::checkFocus);
}

SaverWindows::~SaverWindows() = default;

void SaverWindows::showAll()
{
    for (const Cover &cover : covers)
        showCover(cover.window.get());
    inputHold.follow(firstWindow());
    // Where the saver takes the focus itself, it looks whether it has it, as the library tells
    // nothing of a focus that never came.
    if (InputHold::keepsFocus())
        focusCheck.start(focusLossGraceMs);
}

QWindow *SaverWindows::firstWindow() const
{
    return covers.empty() ? nullptr : covers.front().window.get();
}

QList<QWindow *> SaverWindows::windows() const
{
    QList<QWindow *> shown;
    for (const Cover &cover : covers)
        shown.append(cover.window.get());
    return shown;
}

// On Wayland a window cannot take the focus itself (showFullScreen() would ask to, and Qt says
// it cannot): the compositor gives it, to a layer surface that takes every key at once. Without
// the layer shell the window asks the compositor to show it full screen, above the panels; Qt's
// Wayland platform asks for that only of a window that already shows, and forgets a state set
// before.
void SaverWindows::showCover(QWindow *window)
{
    if (!WaylandDesktop::isActive()) {
        window->showFullScreen();
        return;
    }
    window->show();
    if (!WaylandDesktop::coversOnOverlay())
        window->setWindowState(Qt::WindowFullScreen);
}

void SaverWindows::hideAll()
{
    for (const Cover &cover : covers)
        cover.window->hide();
    // The window system hears of it now, not when the event loop would next have run.
    QGuiApplication::sync();
}

// A new window starts afresh, with a move count of its own.
QWindow *SaverWindows::cover(QScreen *screen)
{
    covers.push_back({screen, buildWindow(WindowRoles::saverCover())});
    QWindow *window = covers.back().window.get();
    window->setFlags(StackingOrder::coverFlags());
    window->setScreen(screen);
    fit(window, screen);
    if (WaylandDesktop::coversOnOverlay()) {
        window->create();
        WaylandDesktop::makeOverlay(window, screen);
    }
    // A new mode or a new place of the screen refits its window; nothing does it for us, since a
    // full-screen window keeps its size when its screen changes. The window ends the connection.
    connect(screen, &QScreen::geometryChanged, window, [window, screen] { fit(window, screen); });
    return window;
}

// Every device pixel of the screen, also where the scale factor rounds its logical size down.
void SaverWindows::fit(QWindow *window, QScreen *screen)
{
    window->setGeometry(coveringGeometry(screen->geometry(), screen->devicePixelRatio()));
}

void SaverWindows::uncover(QScreen *screen)
{
    const auto found = std::find_if(covers.begin(), covers.end(), [screen](const Cover &cover) {
        return cover.screen == screen;
    });
    if (found == covers.end())
        return;
    const std::unique_ptr<QWindow> going = std::move(found->window);
    covers.erase(found);
    // Taken over before the window goes, so that no key slips past in between.
    inputHold.follow(firstWindow());
    // The window that holds the focus hands it to another saver window before it goes. Otherwise
    // the focus falls to the desktop or to another application: where the library hears nothing
    // of it (X11, the window being gone), a later loss of the focus would go unnoticed; where it
    // does, that would read as the focus taken and end the saver.
    // On Wayland the compositor hands the focus on; a client cannot take it.
    if (going->isActive() && !covers.empty() && !WaylandDesktop::isActive())
        covers.front().window->requestActivate();
}

// Like a Windows saver, this one ends once another application takes the focus where it cannot
// keep the focus itself: that also ends it when a hotkey with a modifier (Alt+Tab, the Super key)
// takes the modifier's release away. Where it can (InputHold), it takes the focus back instead.
// The focus moving between the saver's own windows leaves the application active throughout.
void SaverWindows::followApplicationState(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        hasBeenActive = true;
        anotherProgramSeen = false;
        focusCheck.stop();
        return;
    }
    if (!hasBeenActive)
        return;
    // The library calls the focus gone a fixed moment after a window of ours lost it, unless
    // another one got it meanwhile. A window's GL set-up can hold the event loop past that moment
    // with the news of the other window still unread (as when the windows take the focus one
    // after another at the start), so the loss counts only if it lasts.
    focusCheck.start(focusLossGraceMs);
}

// Losing the focus to nobody is no reason to end. When every output goes off and comes back,
// the windows that held the focus go with their screens, the X server hands the focus to the
// root window, and the new windows have not taken it yet: the saver takes it back instead, so
// that keys reach it, and looks again until it has it, since another program may take it
// meanwhile and the library, already calling the focus gone, would say nothing of that.
void SaverWindows::checkFocus()
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        return;
    // With no window left, every screen gone for a while, nothing of ours could hold the focus:
    // it is looked at again once the screens are back.
    if (covers.empty()) {
        focusCheck.start(focusLossGraceMs);
        return;
    }
    switch (FocusHolder::keyboardFocus()) {
    case FocusHolder::Holder::AnotherProgram:
        if (InputHold::keepsFocus()) {
            inputHold.takeBack();
            break;
        }
        if (anotherProgramSeen) {
            QCoreApplication::quit();
            return;
        }
        anotherProgramSeen = true;
        focusCheck.start(focusLossGraceMs);
        return;
    case FocusHolder::Holder::Nobody:
        anotherProgramSeen = false;
        if (InputHold::keepsFocus())
            inputHold.takeBack();
        else
            covers.front().window->requestActivate();
        break;
    case FocusHolder::Holder::ThisProgram:
        // A window of ours has it, and the library will hear of it.
        anotherProgramSeen = false;
        break;
    }
    focusCheck.start(focusLossGraceMs);
}
