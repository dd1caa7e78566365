#pragma once

#include <QStringList>

#include <optional>

// What one start of the program does, chosen by the screen-saver host's command line.
enum class Mode { Saver, Preview, Configuration };

// The lower-cased second character of the first argument picks the mode ("/s", "-P 1234",
// "/c:1234", ...); everything else, including no argument at all, opens the configuration dialog.
Mode modeFromArguments(const QStringList &arguments);

// The host's window handle, as text, that comes with the mode: after a colon in the mode argument
// itself ("/p:1234", "/c:1234", the forms Windows uses), or else in preview mode the argument
// after it ("/p 1234"), whatever that holds. None when no handle is given, nothing after the
// colon included.
std::optional<QString> handleFromArguments(const QStringList &arguments);
