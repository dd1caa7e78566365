#pragma once

#include <QByteArray>

// The source with one piece of its text replaced, a piece that must stand in it exactly once:
// a test that cuts a shader down by text then fails (an empty source) when the shader changes,
// instead of drawing something else.
inline QByteArray replacedOnce(QByteArray source, const QByteArray &before, const QByteArray &after)
{
    if (source.count(before) != 1)
        return {};
    return source.replace(before, after);
}
