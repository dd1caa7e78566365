#pragma once

#include <QStringList>

// What one start of the program does, chosen by the screen-saver host's command line.
enum class Mode { Saver, Preview, Configuration };

// The lower-cased second character of the first argument picks the mode ("/s", "-P 1234", ...);
// everything else, including no argument at all, opens the configuration dialog.
Mode modeFromArguments(const QStringList &arguments);
