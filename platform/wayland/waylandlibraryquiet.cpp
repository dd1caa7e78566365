#include "waylandlibraryquiet.h"

#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>

namespace {

// How many quiets live now (they nest), and what the library said last while one did.
int quietCount = 0;
QString &keptRemark()
{
    static QString remark;
    return remark;
}

void onLibraryRemark(const char *format, va_list arguments)
{
    if (quietCount == 0) {
        std::vfprintf(stderr, format, arguments);
        return;
    }
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    keptRemark() = QString::fromLocal8Bit(text).trimmed();
}

} // namespace

// The library has one handler for the whole process; once set it stays, passing remarks on
// while no quiet lives.
WaylandLibraryQuiet::WaylandLibraryQuiet()
{
    wl_log_set_handler_client(onLibraryRemark);
    if (quietCount++ == 0)
        keptRemark().clear();
}

WaylandLibraryQuiet::~WaylandLibraryQuiet()
{
    --quietCount;
}

QString WaylandLibraryQuiet::lastRemark() const
{
    return keptRemark();
}
