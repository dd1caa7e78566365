/*
 * Hands the executable's folder, XDG_STATE_HOME (empty when unset) and the home folder to
 * failureLogPlacesOnLinux().
 */
#include "failurelog.h"

#include <QCoreApplication>
#include <QDir>

QStringList failureLogPlaces()
{
    return failureLogPlacesOnLinux(QCoreApplication::applicationDirPath(),
                                   qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}
