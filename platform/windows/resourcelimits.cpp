#include "resourcelimits.h"

// Windows sets no such limits on a process of its own accord (job objects that do are no user's
// everyday setting): the driver's own words are all there is to say.
namespace ResourceLimits {

std::optional<qint64> addressSpaceLeft()
{
    return std::nullopt;
}

QString addressSpaceLimit()
{
    return {};
}

QString descriptorsShortOf(int)
{
    return {};
}

} // namespace ResourceLimits
