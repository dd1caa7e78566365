#pragma once

#include "hosthandle.h"

#include <memory>
#include <optional>

class QtDvd;
class QtPlain;
class QWindow;

// What a window that shows the animation does besides showing it, by the kind of window it is.
// Every kind comes in two forms: the animation (QtDvd) or, where GL cannot draw it
// (animationOrPlain), the plain black window (QtPlain). Both forms of a kind get its roles here,
// the same way.
struct WindowRoles
{
    // The saver's input rules (SaverInput): a click, the twelfth move or a key but S ends the
    // saver; S puts the current frame on the clipboard.
    bool saverInput = false;
    // The animation's frames held while nobody can see the window (OutOfSightHold); the plain
    // window draws no frames to hold.
    bool holdsFramesUnseen = false;
    // The host's window the window lives in (embedInHost): adopted into it, or laid over it where
    // adopted windows do not show, keeping to its client area, and ending the application once
    // the host is gone (HostWatch).
    std::optional<HostHandle> host;
    // The frame rate over the animation, as XScreenSaver's hacks show it with -fps; the plain
    // window draws no frames to count.
    bool frameRate = false;

    // Saver mode's window on one screen.
    static WindowRoles saverCover();
    // The preview in the screen-saver host's window, or in the window XScreenSaver gives its hack.
    static WindowRoles inHost(const HostHandle &host);
    // The hack's window of its own, which ends when it is closed or its process is ended.
    static WindowRoles ownWindow();
};

// Gives `window` its roles. False when the host refuses it: the window is then left outside the
// host and must not be shown. Tools and tests that make the animation's window themselves (to
// probe its frames, to draw other shaders) give it the roles of its kind through here too.
bool giveRoles(QtDvd *window, const WindowRoles &roles);
bool giveRoles(QtPlain *window, const WindowRoles &roles);

// A window of the form this display can draw, without a parent, with its roles; null when the
// host refused it.
std::unique_ptr<QWindow> buildWindow(const WindowRoles &roles);
