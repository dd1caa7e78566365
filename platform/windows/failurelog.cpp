#include "failurelog.h"

#include <QCoreApplication>
#include <QStandardPaths>

QStringList failureLogPlaces()
{
    // On Windows the generic data folder is the user's local application data, the folder that
    // %LOCALAPPDATA% names, taken from the system rather than from the environment.
    return failureLogPlacesOnWindows(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}
