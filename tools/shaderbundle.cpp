#include "shaderbundle.h"

#include <QFile>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The buffer registered with the resource system; it must outlive its registration.
std::unique_ptr<QByteArray> servedBundle;
bool shippedRegistered = true;

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The hash by which the resource system finds names in a bundle (Qt's qt_hash).
quint32 nameHash(const QString &name)
{
    quint32 h = 0;
    for (const QChar c : name) {
        h = (h << 4) + c.unicode();
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

template<typename T> void append(QByteArray &out, T value)
{
    T big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

void unregisterServed()
{
    if (servedBundle) {
        QResource::unregisterResource(reinterpret_cast<const uchar *>(servedBundle->constData()));
        servedBundle.reset();
    }
}

} // namespace

// Outside any namespace, as Q_INIT_RESOURCE and Q_CLEANUP_RESOURCE require: the program's own
// bundle, compiled from shaders/shaders.qrc.
static void registerShipped()
{
    Q_INIT_RESOURCE(shaders);
}

static void unregisterShipped()
{
    if (shippedRegistered) {
        Q_CLEANUP_RESOURCE(shaders);
        shippedRegistered = false;
    }
}

QByteArray ShaderBundle::shippedVertex()
{
    return readResource(QStringLiteral(":/vertex.glsl"));
}

QByteArray ShaderBundle::shippedFragment()
{
    return readResource(QStringLiteral(":/fragment.glsl"));
}

bool ShaderBundle::overrideSources(const QByteArray &vertex, const QByteArray &fragment)
{
    unregisterServed();
    unregisterShipped();
    servedBundle = std::make_unique<QByteArray>(build(
        {{QStringLiteral("vertex.glsl"), vertex}, {QStringLiteral("fragment.glsl"), fragment}}));
    return QResource::registerResource(reinterpret_cast<const uchar *>(servedBundle->constData()));
}

void ShaderBundle::restore()
{
    unregisterServed();
    if (!shippedRegistered) {
        registerShipped();
        shippedRegistered = true;
    }
}

// Format version 1: a header, a tree of 14-byte nodes (the root directory, then its files in
// the order of their name hashes, which the resource system searches by bisection), the names
// and the file contents.
QByteArray ShaderBundle::build(const QMap<QString, QByteArray> &files)
{
    struct Entry
    {
        QString name;
        QByteArray data;
        quint32 hash;
    };
    std::vector<Entry> entries;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries.push_back({it.key(), it.value(), nameHash(it.key())});
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.hash < b.hash; });

    const quint16 directoryFlag = 0x02;
    const quint16 anyCountry = 0, cLanguage = 1; // the default-locale entry

    QByteArray tree, names, payloads;
    append<quint32>(tree, 0);
    append<quint16>(tree, directoryFlag);
    append<quint32>(tree, quint32(entries.size()));
    append<quint32>(tree, 1); // the root's first child is node 1
    for (const Entry &entry : entries) {
        append<quint32>(tree, quint32(names.size()));
        append<quint16>(tree, 0);
        append<quint16>(tree, anyCountry);
        append<quint16>(tree, cLanguage);
        append<quint32>(tree, quint32(payloads.size()));

        append<quint16>(names, quint16(entry.name.size()));
        append<quint32>(names, entry.hash);
        for (const QChar c : entry.name)
            append<quint16>(names, c.unicode());

        append<quint32>(payloads, quint32(entry.data.size()));
        payloads.append(entry.data);
    }

    const quint32 headerSize = 20;
    QByteArray bundle("qres");
    append<quint32>(bundle, 1);
    append<quint32>(bundle, headerSize);
    append<quint32>(bundle, headerSize + tree.size() + names.size());
    append<quint32>(bundle, headerSize + tree.size());
    bundle += tree + names + payloads;
    return bundle;
}
