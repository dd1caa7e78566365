#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Lets a tool or test put other shader sources behind ":/vertex.glsl" and ":/fragment.glsl" for
// the render widgets it creates, so that they build their program exactly as the saver does:
// QtDvd keeps reading its usual paths and knows nothing of this.
//
// The program's own bundle is taken out of Qt's resource system while an override is active,
// because of two bundles holding the same path the one registered first would win.
class ShaderBundle
{
public:
    // Reads the program's own shader sources. Call before the first override.
    static QByteArray shippedVertex();
    static QByteArray shippedFragment();

    // Serves these sources at the bundle's root until restore() or the next override. Render
    // widgets read them when they initialise, so initialise each widget while its sources are
    // served.
    static bool overrideSources(const QByteArray &vertex, const QByteArray &fragment);
    // Puts the program's own bundle back.
    static void restore();

    // A resource bundle in Qt's binary format with the given files at its root.
    static QByteArray build(const QMap<QString, QByteArray> &files);
};
