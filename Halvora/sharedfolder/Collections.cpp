#include "SharedFolderManager.h"

#include "sharedfolder/SharedFolderFiles.h"

#include <algorithm>
#include <cmath>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;

// A missing date counts as the distant past.
bool isEarlier(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!b)
        return false;
    return !a || *a < *b;
}

std::optional<QDateTime> newestDate(const QList<MireldbFile> &files)
{
    std::optional<QDateTime> newest;
    for (const MireldbFile &file : files) {
        if (isEarlier(newest, file.modifiedAt))
            newest = file.modifiedAt;
    }
    return newest;
}

} // namespace

void SharedFolderManager::rebuildCollections()
{
    QList<MireldbFile> singles;
    QMap<QString, QList<MireldbFile>> filesByCode;
    QHash<QString, QString> nameSources;
    for (const MireldbFile &file : std::as_const(m_mireldbFiles)) {
        const std::optional<QString> prefix = exportNamePrefix(file.label);
        if (!prefix) {
            singles.append(file);
            continue;
        }
        const QString &source = *prefix;
        const QStringView piece = lastPiece(source);
        const QString code = piece.isEmpty() ? source : piece.toString();
        filesByCode[code].append(file);
        // Files come newest first, so the newest export of a phone names it.
        if (!nameSources.contains(code))
            nameSources.insert(code, source);
    }
    setSingleFiles(singles);

    QMap<QString, QList<Device>> devicesByKey;
    for (auto it = filesByCode.cbegin(); it != filesByCode.cend(); ++it) {
        Device device = buildDevice(it.key(), it.value(), nameSources);
        devicesByKey[device.name.toLower()].append(std::move(device));
    }

    QList<Collection> collections;
    for (auto it = devicesByKey.cbegin(); it != devicesByKey.cend(); ++it)
        collections.append(buildCollection(it.key(), it.value()));
    std::stable_sort(collections.begin(), collections.end(),
                     [](const Collection &a, const Collection &b) { return codePointLess(a.label, b.label); });
    setCollections(collections);
}

SharedFolderManager::Device SharedFolderManager::buildDevice(const QString &code, const QList<MireldbFile> &files,
                                                             const QHash<QString, QString> &nameSources)
{
    QStringList pieces = splitAtDashes(nameSources.value(code, code));
    if (!pieces.isEmpty() && pieces.first() == QLatin1String("Talvo"))
        pieces.removeFirst();
    if (pieces.size() >= 2)
        pieces.removeLast(); // the device code
    QString name = pieces.join(QLatin1Char('-'));
    if (name.isEmpty())
        name = code;
    return Device{code, name, files, readLibraryInfo(code)};
}

SharedFolderManager::Collection SharedFolderManager::buildCollection(const QString &key, QList<Device> devices)
{
    // Latest phone first; phones whose newest files are equally old stand by device code,
    // as the map handed them over.
    std::stable_sort(devices.begin(), devices.end(), [](const Device &a, const Device &b) {
        return isEarlier(newestDate(b.files), newestDate(a.files));
    });

    Collection collection;
    collection.key = key;
    for (const Device &device : std::as_const(devices))
        collection.packages += device.files;
    std::stable_sort(collection.packages.begin(), collection.packages.end(),
                     [](const MireldbFile &a, const MireldbFile &b) { return isEarlier(a.modifiedAt, b.modifiedAt); });

    for (const Device &device : std::as_const(devices)) {
        for (const MireldbFile &file : device.files) {
            const QString name = lastComponent(file.url);
            const qint64 size = std::llround(file.fileSizeMB * 1'000'000.0);
            const auto imported = device.info.imported.constFind(name);
            if (imported != device.info.imported.cend() && *imported == size)
                collection.importedFileNames.insert(name);
            else
                ++collection.newPackageCount;
        }
        collection.deviceIDs.append(device.id);
        collection.sampleCount += device.info.count;
    }
    collection.personName = devices.isEmpty() ? QString() : devices.first().name;
    collection.label = collection.personName + QStringLiteral(" (") + collection.deviceIDs.join(QStringLiteral(", "))
        + QLatin1Char(')');
    return collection;
}

} // namespace Halvora
