#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The failure log, "Lumbo2.log": written only when something fails to draw (no GL context, a
// shader program that cannot be built), and then replaced as a whole. Where it goes is one rule
// per platform, in the order tried; CMake picks the system's file that applies
// (linux/failurelog.cpp, windows/failurelog.cpp). The log goes to the first place that takes it.
//
// - Linux: beside the executable, unless the program is installed under /usr, where nobody should
//   write beside it and where a file left behind would outlive the package. An installed program
//   keeps its log in the user's state folder instead: $XDG_STATE_HOME/lumbo3/, by default
//   ~/.local/state/lumbo3/.
// - Windows: beside the executable where that folder can be written (a folder of the user's
//   own), else in the user's local application data, %LOCALAPPDATA%\Lumbo3\: the system folder,
//   where the installer puts the saver, is closed to users.

// The places on this platform, for this program and user.
QStringList failureLogPlaces();

// The Linux rule for a program in `programDir`, with the given XDG_STATE_HOME and HOME (either
// may be empty when unset).
QStringList failureLogPlacesOnLinux(const QString &programDir, const QString &stateHome,
                                    const QString &home);

// The Windows rule for a program in `programDir`, with the user's local application data folder
// (empty when the system names none).
QStringList failureLogPlacesOnWindows(const QString &programDir, const QString &localAppData);

// Replaces the failure log with `text` at the first of failureLogPlaces() that takes it. A log
// that cannot be written anywhere is no reason to stop drawing: false then, and nothing else
// happens.
bool writeFailureLog(const QByteArray &text);

// The same at the first of `places` that takes it, making its folder first when it has none.
bool writeFailureLogAt(const QStringList &places, const QByteArray &text);
