#include "failurelog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString logName = QStringLiteral("Lumbo2.log");
} // namespace

QStringList failureLogPlacesOnLinux(const QString &programDir, const QString &stateHome,
                                    const QString &home)
{
    if (!programDir.startsWith(QLatin1String("/usr/")))
        return {programDir + QLatin1Char('/') + logName};
    // A relative XDG_STATE_HOME is to be ignored, as the XDG base directories say.
    const QString stateFolder
        = QDir::isAbsolutePath(stateHome) ? stateHome : home + QStringLiteral("/.local/state");
    return {QDir::cleanPath(stateFolder + QStringLiteral("/lumbo3/") + logName)};
}

QStringList failureLogPlacesOnWindows(const QString &programDir, const QString &localAppData)
{
    QStringList places{programDir + QLatin1Char('/') + logName};
    if (!localAppData.isEmpty())
        places.append(QDir::cleanPath(localAppData + QStringLiteral("/Lumbo3/") + logName));
    return places;
}

bool writeFailureLog(const QByteArray &text)
{
    return writeFailureLogAt(failureLogPlaces(), text);
}

bool writeFailureLogAt(const QStringList &places, const QByteArray &text)
{
    // Whether a folder can be written is only known by writing: Windows' access rules are more
    // than the attributes that Qt reads.
    for (const QString &place : places) {
        // The log is written beside its place and renamed into it once whole, so that a full disk
        // leaves the older log, or none, and never a half-written one; a file not committed goes
        // again. The buffer is flushed first: the commit would not see a write that fails then.
        QSaveFile log(place);
        if (QDir().mkpath(QFileInfo(place).absolutePath()) && log.open(QIODevice::WriteOnly)
            && log.write(text) == text.size() && log.flush() && log.commit())
            return true;
    }
    return false;
}
