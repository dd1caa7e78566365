#include "resourcelimits.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>

namespace ResourceLimits {

namespace {

constexpr qint64 megabyte = 1024 * 1024;

// The soft limit, which is the one that holds; none when it is unlimited or cannot be read.
std::optional<qint64> limitOf(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return qint64(limit.rlim_cur);
}

// The address space the process maps now: VmSize, which the limit is held against.
qint64 addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

} // namespace

std::optional<qint64> addressSpaceLeft()
{
    const std::optional<qint64> limit = limitOf(RLIMIT_AS);
    if (!limit)
        return std::nullopt;
    return std::max<qint64>(0, *limit - addressSpaceInUse());
}

QString addressSpaceLimit()
{
    const std::optional<qint64> limit = limitOf(RLIMIT_AS);
    if (!limit)
        return {};
    return QStringLiteral("the address-space limit (ulimit -v) of %1 MB (%2 MB in use)")
        .arg(*limit / megabyte)
        .arg(addressSpaceInUse() / megabyte);
}

QString descriptorsShortOf(int count)
{
    const std::optional<qint64> limit = limitOf(RLIMIT_NOFILE);
    if (!limit)
        return {};
    // The listing's own descriptor is among the entries.
    const qint64 open = QDir(QStringLiteral("/proc/self/fd"))
                            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                            .size()
        - 1;
    if (*limit - open >= count)
        return {};
    return QStringLiteral("the open-file limit (ulimit -n) of %1 (%2 open)").arg(*limit).arg(open);
}

} // namespace ResourceLimits
