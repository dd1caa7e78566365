#pragma once

#include <QByteArray>
#include <QString>

// Whether the render window can have an OpenGL context on this display that draws into a window,
// in the toolkit's default surface format or, failing that, another that it then makes the
// default. Decided once per process, the first time it is asked (the application object must
// exist), before any window is built: every window then takes the GL window or, without GL, a
// plain one in its place. When GL cannot be had, reportDrawingFailure says what failed.
bool openGlUsable();

// Says what keeps the animation from being drawn, in one line on standard error and in the
// failure log (see failureLogPath).
void reportDrawingFailure(const QString &failure);

// The failure log, written only when something fails to draw (no GL context, a shader program
// that cannot be built): "Lumbo2.log" beside the executable, unless the program is installed
// under /usr, where nobody should write beside it and where a file left behind would outlive the
// package. An installed program keeps its log in the user's state folder instead:
// $XDG_STATE_HOME/lumbo3/, by default ~/.local/state/lumbo3/.
QString failureLogPath();

// The rule above for a program in `programDir`, with the given XDG_STATE_HOME and HOME (either
// may be empty when unset).
QString failureLogPathFor(const QString &programDir, const QString &stateHome, const QString &home);

// Replaces the failure log at `path` with `text`, making its folder first when it has none. A
// log that cannot be written is no reason to stop drawing: false then, and nothing else happens.
bool writeFailureLog(const QString &path, const QByteArray &text);
