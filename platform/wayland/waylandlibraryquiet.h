#pragma once

#include <QString>

// The Wayland client library writes its complaints to standard error itself (a protocol error on
// a connection, XDG_RUNTIME_DIR missing). They go there as ever, except while a
// WaylandLibraryQuiet lives: then they are kept back, and the last one is there for the caller
// to put into words of its own, or to drop, as when a refusal is the very answer it asked for.
class WaylandLibraryQuiet
{
public:
    WaylandLibraryQuiet();
    ~WaylandLibraryQuiet();
    WaylandLibraryQuiet(const WaylandLibraryQuiet &) = delete;
    WaylandLibraryQuiet &operator=(const WaylandLibraryQuiet &) = delete;

    // What the library said last while this one lived, without its line end; empty if nothing.
    QString lastRemark() const;
};
