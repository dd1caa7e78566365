#include "desktoproot.h"

// The hack's -root is for X11; Windows has its own saver command line.
std::int64_t DesktopRoot::window()
{
    return 0;
}
