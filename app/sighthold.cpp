#include "sighthold.h"

#include "qtdvd.h"
#include "windowsight.h"

namespace {
// How often the window's sight is read: the picture resumes at most this late after the display
// comes back, and a held window costs a wake-up this often and nothing more.
constexpr int sightCheckIntervalMs = 500;
} // namespace

SightHold::SightHold(QtDvd *widget)
    : QObject(widget),
      widget(widget)
{
    startTimer(sightCheckIntervalMs, Qt::CoarseTimer);
}

SightHold::~SightHold()
{
    if (followed != 0)
        WindowSight::forget(followed);
}

void SightHold::timerEvent(QTimerEvent *)
{
    // The native window comes with the first show; asking for it earlier would make it then.
    if (followed == 0) {
        if (!widget->testAttribute(Qt::WA_WState_Created))
            return;
        followed = std::int64_t(widget->winId());
        WindowSight::follow(followed);
    }
    widget->holdFrames(!WindowSight::canBeSeen(followed));
}
