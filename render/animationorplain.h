#pragma once

#include "glsupport.h"

// The one place that decides whether a window shows the animation or, where GL cannot draw it
// (openGlUsable), the plain black stand-in that keeps the window painted whole (QtPlain). Every
// kind of window is built through here from its two forms: the saver's covers, the preview, the
// hack's own window and the settings dialog's preview. `Shown` is what both forms are to the
// caller (a QWindow, a QWidget); each form is a function that builds it.
template<class Shown, class MakeAnimation, class MakePlain>
Shown *animationOrPlain(MakeAnimation makeAnimation, MakePlain makePlain)
{
    if (openGlUsable())
        return makeAnimation();
    return makePlain();
}
