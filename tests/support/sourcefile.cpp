/*
 * Reads a whole file from the source tree into memory.
 */
#include "sourcefile.h"

#include <QFile>

QByteArray sourceFile(const char *pathInProject)
{
    // LUMBO_SOURCE_DIR must be a string literal, as the compiler joins "/" to it.
    QFile file(QStringLiteral(LUMBO_SOURCE_DIR "/") + QString::fromUtf8(pathInProject));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
