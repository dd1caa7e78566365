#pragma once

// Whether the render widget can have an OpenGL context on this display. Decided once per
// process, the first time it is asked (the application object must exist), before any window is
// built: every window then takes the GL widget or, without GL, a plain one in its place. When GL
// cannot be had, the failure log (failurelog.h) gets one line that says what failed.
bool openGlUsable();
