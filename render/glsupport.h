#pragma once

#include <QByteArray>
#include <QString>

// Whether the render widget can have an OpenGL context on this display. Decided once per
// process, the first time it is asked (the application object must exist), before any window is
// built: every window then takes the GL widget or, without GL, a plain one in its place. When GL
// cannot be had, the failure log (Lumbo2.log beside the executable, as for a shader program that
// cannot be built) gets one line that says what failed.
bool openGlUsable();

// The failure log: "Lumbo2.log" beside the executable. Written only when something fails to draw
// (no GL context, a shader program that cannot be built).
QString failureLogPath();

// Replaces the failure log with `text`, as it is; a log that cannot be written is let go.
void writeFailureLog(const QByteArray &text);
