#pragma once

#include <cstdint>

// Whether anything of a window of ours can be seen: a window that nobody can see draws nothing
// (QtDvd::holdFrames). Each window system answers through an object of its family (platform.h).
// Some of what decides it arrives only as events (on X11 the window being fully covered, on Windows
// the display going off and on), so a window is followed from the moment it has its native handle.
namespace WindowSight {

// Starts following what the system reports about the native window. Call from the UI thread,
// once the window has its native handle.
void follow(std::int64_t window);

// Stops following the window; call before it goes.
void forget(std::int64_t window);

// Whether anything of the window can be seen now. False while it is not viewable (unmapped, or
// an ancestor is), fully covered where the system reports that, on no lit display, or while the
// system reports the display off.
bool canBeSeen(std::int64_t window);

// What a family answers. As given here (windowsight.cpp) where the system tells a client nothing
// of outputs going off or of being covered: what Qt knows of the window's exposure.
class Answers
{
public:
    virtual ~Answers() = default;
    virtual void follow(std::int64_t) { }
    virtual void forget(std::int64_t) { }
    virtual bool canBeSeen(std::int64_t window);
};

} // namespace WindowSight
