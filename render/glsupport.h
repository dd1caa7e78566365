#pragma once

#include <QByteArray>
#include <QString>

// Whether the render window can have an OpenGL context on this display that draws into a window,
// in the toolkit's default surface format or, failing that, another that it then makes the
// default. Decided once per process, the first time it is asked (the application object must
// exist), before any window is built: every window then takes the GL window or, without GL, a
// plain one in its place. When GL cannot be had, reportDrawingFailure says what failed.
bool openGlUsable();

// Says what keeps the animation from being drawn, in one line on standard error, and writes the
// failure log (failurelog.h): `log` when given (a driver's report, longer than a line), else the
// line. The line is said whether or not the log can be written, as the log may be where nobody
// can write; a failure that several windows meet is said once (its log is written by each).
void reportDrawingFailure(const QString &failure, const QByteArray &log = {});
