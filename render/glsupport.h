#pragma once

#include <QString>

// Whether the render window can have an OpenGL context on this display that draws into a window,
// in the toolkit's default surface format or, failing that, another that it then makes the
// default. Decided once per process, the first time it is asked (the application object must
// exist), before any window is built: every window then takes the GL window or, without GL, a
// plain one in its place. When GL cannot be had, reportDrawingFailure says what failed.
bool openGlUsable();

// Says what keeps the animation from being drawn, in one line on standard error and in the
// failure log (failurelog.h).
void reportDrawingFailure(const QString &failure);
