/*
 * Routes each concern's free functions to one virtual object per concern, picked by the Qt
 * platform in use. A call goes through seams() to chosen(), which answers from a do-nothing set
 * until a QGuiApplication exists, then builds the family's set once and returns it for the rest of
 * the process. choose() fills the gaps a family leaves, so the forwarders dereference their
 * pointers without a check. State given to an object before the application exists stays with the
 * do-nothing set and does not reach the later one.
 */
#include "platform.h"

#include <QGuiApplication>

namespace Platform {

namespace {

struct Chosen
{
    Family family = Family::None;
    Seams seams;
};

Seams madeFor(Family family)
{
    switch (family) {
#ifdef Q_OS_WIN
    case Family::Windows:
        return windowsSeams();
#else
    case Family::X11:
        return x11Seams();
    case Family::Wayland:
        return waylandSeams();
#endif
    // A family this build does not compile in lands here together with None, and gets a Seams
    // whose pointers are all null.
    default:
        return {};
    }
}

template<class Concern> void fill(std::unique_ptr<Concern> &seam)
{
    // An object the family made is kept; only a null pointer gets the concern's base Answers,
    // which must therefore be default-constructible and have no pure virtual methods.
    if (!seam)
        seam = std::make_unique<Concern>();
}

Chosen choose(Family family)
{
    Chosen chosen{family, madeFor(family)};
    Seams &seams = chosen.seams;
    // Every member of Seams needs its line here: one left out would stay null for a family that
    // does not make it, and its forwarder below would call through null. On Wayland only
    // waylandDesktop and waylandLock arrive filled, and the other eight are made here.
    fill(seams.desktopRoot);
    fill(seams.displayLoss);
    fill(seams.focusHolder);
    fill(seams.hostWindow);
    fill(seams.inputGrab);
    fill(seams.stackingOrder);
    fill(seams.userMotion);
    fill(seams.waylandDesktop);
    fill(seams.waylandLock);
    fill(seams.windowSight);
    return chosen;
}

// A Qt platform is there once a GUI application object is: its name then holds for the process.
const Chosen &chosen()
{
    // Held apart from `kept`, so that an early question does not settle the family, and a
    // reference returned then stays valid after the real choice.
    static const Chosen beforeStart = choose(Family::None);
    static std::unique_ptr<const Chosen> kept;
    if (kept)
        return *kept;
    // The cast also turns away a plain QCoreApplication, which has no platform name to choose by.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return beforeStart;
    kept = std::make_unique<const Chosen>(choose(familyFor(QGuiApplication::platformName())));
    return *kept;
}

} // namespace

Family familyFor(const QString &qtPlatformName)
{
#ifdef Q_OS_WIN
    if (qtPlatformName == QLatin1String("windows"))
        return Family::Windows;
#else
    if (qtPlatformName == QLatin1String("xcb"))
        return Family::X11;
    if (qtPlatformName == QLatin1String("wayland"))
        return Family::Wayland;
#endif
    return Family::None;
}

Family family()
{
    return chosen().family;
}

const Seams &seams()
{
    // The const covers the pointers, not what they point to, so callers can still use the objects'
    // non-const methods.
    return chosen().seams;
}

} // namespace Platform

// Each concern's free functions, handed to the chosen family's object.

std::int64_t DesktopRoot::window()
{
    return Platform::seams().desktopRoot->window();
}

void DisplayLoss::endWithLine(void (*say)(const QString &text))
{
    Platform::seams().displayLoss->endWithLine(say);
}

FocusHolder::Holder FocusHolder::keyboardFocus()
{
    return Platform::seams().focusHolder->keyboardFocus();
}

bool FocusHolder::canTake()
{
    return Platform::seams().focusHolder->canTake();
}

void FocusHolder::take(QWindow *window)
{
    Platform::seams().focusHolder->take(window);
}

void FocusHolder::watchLosses(QObject *owner, std::function<void(Loss)> lost)
{
    Platform::seams().focusHolder->watchLosses(owner, std::move(lost));
}

bool HostWindow::adopt(std::int64_t child, std::int64_t host)
{
    return Platform::seams().hostWindow->adopt(child, host);
}

HostWindow::Size HostWindow::clientSize(std::int64_t host)
{
    return Platform::seams().hostWindow->clientSize(host);
}

bool HostWindow::exists(std::int64_t host)
{
    return Platform::seams().hostWindow->exists(host);
}

bool HostWindow::isRootWindow(std::int64_t host)
{
    return Platform::seams().hostWindow->isRootWindow(host);
}

bool HostWindow::setOwner(std::int64_t window, std::int64_t owner)
{
    return Platform::seams().hostWindow->setOwner(window, owner);
}

void HostWindow::keepOver(std::int64_t window, std::int64_t host, KeptOver &state)
{
    Platform::seams().hostWindow->keepOver(window, host, state);
}

HostWindow::Rect HostWindow::frame(std::int64_t window)
{
    return Platform::seams().hostWindow->frame(window);
}

HostWindow::Rect HostWindow::clientArea(std::int64_t host)
{
    return Platform::seams().hostWindow->clientArea(host);
}

bool HostWindow::isShown(std::int64_t host)
{
    return Platform::seams().hostWindow->isShown(host);
}

bool HostWindow::showsAdoptedWindows()
{
    return Platform::seams().hostWindow->showsAdoptedWindows();
}

bool InputGrab::keyboardHeldElsewhere()
{
    return Platform::seams().inputGrab->keyboardHeldElsewhere();
}

Qt::WindowFlags StackingOrder::coverFlags()
{
    return Platform::seams().stackingOrder->coverFlags();
}

void StackingOrder::watch(QObject *owner, std::function<void()> changed)
{
    // On Wayland, or before the application object exists, this reaches the default Answers, which
    // drop `changed`; a watch begun too early is not carried over to the family chosen later.
    Platform::seams().stackingOrder->watch(owner, std::move(changed));
}

bool StackingOrder::anotherAbove(const QList<QWindow *> &windows)
{
    return Platform::seams().stackingOrder->anotherAbove(windows);
}

void StackingOrder::raise(const QList<QWindow *> &windows)
{
    Platform::seams().stackingOrder->raise(windows);
}

void UserMotion::follow()
{
    Platform::seams().userMotion->follow();
}

void UserMotion::whenMadeByUser(const QMouseEvent &move, QObject *context,
                                std::function<void()> byUser)
{
    // The default Answers run `byUser` before this returns, so a caller must be ready for an
    // immediate call as well as a later one.
    Platform::seams().userMotion->whenMadeByUser(move, context, std::move(byUser));
}

bool WaylandDesktop::isActive()
{
    return Platform::seams().waylandDesktop->isActive();
}

bool WaylandDesktop::coversOnOverlay()
{
    return Platform::seams().waylandDesktop->coversOnOverlay();
}

void WaylandDesktop::makeOverlay(QWindow *window, QScreen *screen)
{
    Platform::seams().waylandDesktop->makeOverlay(window, screen);
}

void WaylandDesktop::keepPointerHidden(QWindow *window)
{
    Platform::seams().waylandDesktop->keepPointerHidden(window);
}

bool WaylandLock::holdsSession()
{
    return Platform::seams().waylandLock->holdsSession();
}

void WaylandLock::watch(QObject *owner, std::function<void()> onLock)
{
    Platform::seams().waylandLock->watch(owner, std::move(onLock));
}

void WindowSight::follow(std::int64_t window)
{
    Platform::seams().windowSight->follow(window);
}

void WindowSight::forget(std::int64_t window)
{
    Platform::seams().windowSight->forget(window);
}

bool WindowSight::canBeSeen(std::int64_t window)
{
    return Platform::seams().windowSight->canBeSeen(window);
}
