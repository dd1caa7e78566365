#include "windowsight.h"

// Until Windows tells us more, every window counts as seen and draws as before.
namespace WindowSight {

void follow(std::int64_t) { }

void forget(std::int64_t) { }

bool canBeSeen(std::int64_t)
{
    return true;
}

} // namespace WindowSight
