#include "platform.h"
#include "windowsfamily.h"

// Qt's windows platform.
Platform::Seams Platform::windowsSeams()
{
    Seams seams;
    seams.focusHolder = std::make_unique<Windows::FocusHolderAnswers>();
    seams.hostWindow = std::make_unique<Windows::HostWindowAnswers>();
    seams.stackingOrder = std::make_unique<Windows::StackingOrderAnswers>();
    seams.userMotion = std::make_unique<Windows::UserMotionAnswers>();
    seams.windowSight = std::make_unique<Windows::WindowSightAnswers>();
    return seams;
}
