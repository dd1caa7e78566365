#include "windowsight.h"

// Where the system reports nothing about whether a window can be seen, every window counts as
// seen and draws as it always has.
namespace WindowSight {

void follow(std::int64_t) { }

void forget(std::int64_t) { }

bool canBeSeen(std::int64_t)
{
    return true;
}

} // namespace WindowSight
