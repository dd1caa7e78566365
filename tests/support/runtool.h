#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a helper program to its end; returns its standard output, or a null array if it failed.
QByteArray runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);

// One xrandr change, then a full query: only a query makes the server probe its outputs again,
// and Qt, which reads the current configuration, sees the change only after it.
bool xrandr(const QStringList &arguments);

// Both outputs of the two-screen display on, in the layout tests/with-two-screens.sh starts
// with: 800x600 at 0,0 and 640x480 at 800,0.
bool restoreTwoScreens();
