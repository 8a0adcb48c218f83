/*
 * Groups exported package files by phone, and the phones by person. groupPackages puts files whose
 * name has no export prefix among the single files. It gathers the rest by the device code in the
 * prefix, builds one Device per code with its name and import record, and then one Collection per
 * lowercased person name. buildCollection merges the phones' files oldest first and counts which
 * packages are already imported. It finishes with indexPackages, which needs the packages and the
 * imported names already set.
 */
#include "Collections.h"

#include "records/TextCompare.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/PackageStatistics.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace Halvora::SharedFolder {

namespace {

using namespace SharedFolderFiles;

// One phone while the collections are built.
struct Device {
    QString id;
    QString name;
    QList<MireldbFile> files; // newest first
    LibraryInfo info;
};

std::optional<QDateTime> newestDate(const QList<MireldbFile> &files)
{
    std::optional<QDateTime> newest;
    for (const MireldbFile &file : files) {
        if (isNewer(file.modifiedAt, newest))
            newest = file.modifiedAt;
    }
    return newest;
}

// The name comes from the phone's newest export prefix, split at dashes. "Talvo-Anna-Lena-AB12"
// loses the leading "Talvo" and the trailing code and gives "Anna-Lena". A code with no source
// names itself, and a name that ends up empty falls back to the code.
Device buildDevice(const QString &code, const QList<MireldbFile> &files, const QHash<QString, QString> &nameSources,
                   const QString &dataFolder)
{
    QStringList pieces = splitAtDashes(nameSources.value(code, code));
    if (!pieces.isEmpty() && pieces.first() == QLatin1String("Talvo"))
        pieces.removeFirst();
    if (pieces.size() >= 2)
        pieces.removeLast(); // the device code
    QString name = pieces.join(QLatin1Char('-'));
    if (name.isEmpty())
        name = code;
    return Device{code, name, files, readLibraryInfo(dataFolder, code)};
}

Collection buildCollection(const QString &key, QList<Device> devices)
{
    // Latest phone first; phones whose newest files are equally old stand by device code,
    // as the map handed them over.
    std::stable_sort(devices.begin(), devices.end(), [](const Device &a, const Device &b) {
        return isNewer(newestDate(a.files), newestDate(b.files));
    });

    Collection collection;
    collection.key = key;
    for (const Device &device : std::as_const(devices))
        collection.packages += device.files;
    sortOldestFirst(collection.packages);

    for (const Device &device : std::as_const(devices)) {
        for (const MireldbFile &file : device.files) {
            const QString name = lastComponent(file.path);
            // A package counts as imported only if the import record lists its file name with
            // exactly this size. A size of 2.5 MB becomes 2500000 bytes, and any other recorded
            // size makes the package new again.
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
    // The person name comes from the phone with the newest files. The label then reads like "Anna
    // (AB12, CD34)", with the phones in that order.
    collection.personName = devices.isEmpty() ? QString() : devices.first().name;
    collection.label = collection.personName + QStringLiteral(" (") + collection.deviceIDs.join(QStringLiteral(", "))
        + QLatin1Char(')');
    collection.index = indexPackages(collection);
    return collection;
}

} // namespace

// Phones enter the index in the order in which their first package appears in the oldest-first
// package list. A package whose label yields no code is gathered under an empty code. New packages
// keep that oldest-first order, while each phone's own list is sorted newest first afterwards.
PackageIndex indexPackages(const Collection &collection)
{
    PackageIndex index;
    QHash<QString, qsizetype> phoneOfCode;
    QList<QList<MireldbFile>> packagesOfPhone;
    for (const MireldbFile &file : collection.packages) {
        const QString code = deviceIDFromExportName(file.label).value_or(QString());
        auto phone = phoneOfCode.constFind(code);
        if (phone == phoneOfCode.cend()) {
            phone = phoneOfCode.insert(code, index.phones.size());
            index.phones.append(PackageIndex::Phone{code, {}});
            packagesOfPhone.append(QList<MireldbFile>());
        }
        packagesOfPhone[*phone].append(file);
        if (!collection.importedFileNames.contains(lastComponent(file.path)))
            index.newPackages.append(statsKey(file));
    }
    for (qsizetype i = 0; i < index.phones.size(); ++i) {
        QList<MireldbFile> &packages = packagesOfPhone[i];
        sortNewestFirst(packages);
        for (const MireldbFile &file : std::as_const(packages))
            index.phones[i].newestFirst.append(statsKey(file));
    }
    return index;
}

GroupedPackages groupPackages(const QList<MireldbFile> &files, const QString &dataFolder)
{
    GroupedPackages grouped;
    QMap<QString, QList<MireldbFile>> filesByCode;
    QHash<QString, QString> nameSources;
    for (const MireldbFile &file : files) {
        const std::optional<QString> prefix = exportNamePrefix(file.label);
        if (!prefix) {
            grouped.singleFiles.append(file);
            continue;
        }
        const QString &source = *prefix;
        const QString code = deviceIDFromPrefix(source);
        filesByCode[code].append(file);
        // Files come newest first, so the newest export of a phone names it.
        if (!nameSources.contains(code))
            nameSources.insert(code, source);
    }

    QMap<QString, QList<Device>> devicesByKey;
    for (auto it = filesByCode.cbegin(); it != filesByCode.cend(); ++it) {
        Device device = buildDevice(it.key(), it.value(), nameSources, dataFolder);
        // Keying by the lowered name puts "Anna" and "anna" from two phones into one collection.
        // Within it, the phones arrive in code order from the map.
        devicesByKey[device.name.toLower()].append(std::move(device));
    }

    for (auto it = devicesByKey.cbegin(); it != devicesByKey.cend(); ++it)
        grouped.collections.append(buildCollection(it.key(), it.value()));
    std::stable_sort(grouped.collections.begin(), grouped.collections.end(),
                     [](const Collection &a, const Collection &b) { return plainTextLess(a.label, b.label); });
    return grouped;
}

} // namespace Halvora::SharedFolder
