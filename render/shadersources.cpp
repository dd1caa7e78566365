/*
 * Reads both shader sources from the Qt resources, afresh on each call.
 */
#include "shadersources.h"

#include <QFile>

namespace {

QByteArray readSource(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // A failed open gives an empty array, which makes ShaderPrograms::buildProgram fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

DrawingSeams::Sources ShaderSources::shipped()
{
    return {readSource(vertexPath), readSource(fragmentPath)};
}
