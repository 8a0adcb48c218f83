#include "PhysicalMemory.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace Halvora {

namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64).trimmed();
}

bool isOnline(const QString &block)
{
    const QByteArray online = readSmallFile(block + QStringLiteral("/online"));
    if (!online.isEmpty())
        return online == "1";
    return readSmallFile(block + QStringLiteral("/state")) == "online";
}

quint64 kernelMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return quint64(pages) * quint64(pageSize);
}

} // namespace

std::optional<quint64> onlineMemoryBlocks(const QString &memoryFolder)
{
    bool ok = false;
    const quint64 blockSize = readSmallFile(memoryFolder + QStringLiteral("/block_size_bytes")).toULongLong(&ok, 16);
    if (!ok || blockSize == 0)
        return std::nullopt;
    const QStringList blocks = QDir(memoryFolder).entryList({QStringLiteral("memory*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    quint64 online = 0;
    for (const QString &block : blocks) {
        if (isOnline(memoryFolder + QLatin1Char('/') + block))
            ++online;
    }
    if (online == 0)
        return std::nullopt;
    return online * blockSize;
}

quint64 physicalMemory()
{
    // Read once: a sum over a few hundred files of /sys, asked for on the main thread by
    // every size recommendation, and the installed memory does not change while we run.
    static const quint64 bytes = [] {
#ifdef Q_OS_LINUX
        if (const std::optional<quint64> installed = onlineMemoryBlocks(QStringLiteral("/sys/devices/system/memory")))
            return *installed;
#endif
        return kernelMemory();
    }();
    return bytes;
}

} // namespace Halvora
