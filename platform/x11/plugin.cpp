/*
 * Builds a fresh set of X11 answer objects, one for each concern declared in x11family.h, and
 * returns the set by value.
 */
#include "platform.h"
#include "x11family.h"

// Qt's xcb platform: the X server answers every concern but Wayland's.
Platform::Seams Platform::x11Seams()
{
    // A seam left unassigned below keeps its default from Seams, so a new X11 concern needs a line
    // here.
    Seams seams;
    seams.desktopRoot = std::make_unique<X11::DesktopRootAnswers>();
    seams.displayLoss = std::make_unique<X11::DisplayLossAnswers>();
    seams.focusHolder = std::make_unique<X11::FocusHolderAnswers>();
    seams.hostWindow = std::make_unique<X11::HostWindowAnswers>();
    seams.inputGrab = std::make_unique<X11::InputGrabAnswers>();
    seams.stackingOrder = std::make_unique<X11::StackingOrderAnswers>();
    seams.userMotion = std::make_unique<X11::UserMotionAnswers>();
    seams.windowSight = std::make_unique<X11::WindowSightAnswers>();
    return seams;
}
