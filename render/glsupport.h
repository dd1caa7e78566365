#pragma once

#include <QByteArray>
#include <QString>
#include <QSurfaceFormat>

#include <functional>
#include <optional>

// Whether the render window can have an OpenGL context on this display that draws into a window,
// in the toolkit's default surface format or, failing that, another that it then makes the
// default. Decided once per process, the first time it is asked (the application object must
// exist), before any window is built: every window then takes the GL window or, without GL, a
// plain one in its place. When GL cannot be had, reportDrawingFailure says what failed.
bool openGlUsable();

// Whether a context of `format` can draw into a window of the display: the window gets a visual
// that the GL can present on, and the context can be made current on it.
bool presentsInWindow(const QSurfaceFormat &format);

// The first format for the animation's windows that `presents` accepts, tried in order: the
// toolkit's default, then plain 8-bit colour without alpha, then the 16-bit colour (5-6-5) of a
// display of that depth; none when none does. openGlUsable asks presentsInWindow.
std::optional<QSurfaceFormat>
presentableFormat(const std::function<bool(const QSurfaceFormat &)> &presents);

// Says what keeps the animation from being drawn, in one line on standard error, and writes the
// failure log (failurelog.h): `log` when given (a driver's report, longer than a line), else the
// line. The line is said whether or not the log can be written, as the log may be where nobody
// can write; a failure that several windows meet is said once (its log is written by each).
void reportDrawingFailure(const QString &failure, const QByteArray &log = {});
