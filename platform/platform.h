#pragma once

#include "desktoproot.h"
#include "displayloss.h"
#include "focusholder.h"
#include "hostwindow.h"
#include "inputgrab.h"
#include "stackingorder.h"
#include "usermotion.h"
#include "waylanddesktop.h"
#include "waylandlock.h"
#include "windowsight.h"

#include <memory>

// The window system the program runs on, and the one object per concern that answers for it. The
// family is chosen once, from the Qt platform that the application object started (which
// WaylandDesktop::choosePlatform helped to pick), and kept for the process; each concern's free
// functions hand their calls to its object. Each family lives in a folder of its own (x11/,
// wayland/, windows/) that sees these headers and its own files only; what it leaves out is
// answered by the concern's own Answers, the answers of a window system that tells a client
// nothing, which are the whole of the do-nothing family.
namespace Platform {

enum class Family {
    X11, // Qt's xcb platform
    Wayland, // Qt's wayland platform
    Windows, // Qt's windows platform
    None, // any other (the offscreen platform of tests and tools), or no application object yet
};

// A family's objects; a null one is answered by the concern's own Answers.
struct Seams
{
    std::unique_ptr<DesktopRoot::Answers> desktopRoot;
    std::unique_ptr<DisplayLoss::Answers> displayLoss;
    std::unique_ptr<FocusHolder::Answers> focusHolder;
    std::unique_ptr<HostWindow::Answers> hostWindow;
    std::unique_ptr<InputGrab::Answers> inputGrab;
    std::unique_ptr<StackingOrder::Answers> stackingOrder;
    std::unique_ptr<UserMotion::Answers> userMotion;
    std::unique_ptr<WaylandDesktop::Answers> waylandDesktop;
    std::unique_ptr<WaylandLock::Answers> waylandLock;
    std::unique_ptr<WindowSight::Answers> windowSight;
};

// The family for a Qt platform's name, among those this build has.
Family familyFor(const QString &qtPlatformName);

// The family the program runs on. Chosen at the first question once the application object
// exists; before that every question is answered by the do-nothing family, and nothing is kept.
Family family();

// The chosen family's objects, every one of them there.
const Seams &seams();

// What each family makes, in its own folder (plugin.cpp); a build links those of its system.
Seams x11Seams();
Seams waylandSeams();
Seams windowsSeams();

} // namespace Platform
