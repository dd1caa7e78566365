#pragma once

#include <QByteArray>
#include <QString>

// Starts the saver in saver mode where it must not show, as while a screen lock or another
// program holds the keyboard: what went wrong, or nothing when it ended within a second with
// exit code 3 and said one line of its own that starts with `line`.
QString refusedStartProblem(const QByteArray &line);
