/*
 * Gathers each phone's memory and model for one collection, first from the newest package stats
 * that record memory and then from device reports whose person matches the collection's name
 * without regard to case. The reports override the package stats. sortedDeviceInfos orders that
 * list, smallestDevice and oldestDeviceModel pick one entry from any such list, and
 * devicesWithoutInfo lists the collection's codes that got no entry. currentFolderReports and
 * reportsWithoutCollection filter m_deviceReports down to the folder in use, matched as an exact
 * string against its standardized path.
 */
#include "SharedFolderManager.h"

#include "platform/FileServices.h"
#include "catalog/PhoneModels.h"
#include "records/TextCompare.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <algorithm>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;
using namespace SharedFolder;

bool isTablet(const DeviceInfo &info)
{
    // A missing model counts as a phone, and the "iPad" prefix test is case-sensitive.
    return info.model && info.model->startsWith(QLatin1String("iPad"));
}

} // namespace

// The result holds one entry per code, kept at the place where that code first appeared. A later
// entry for the same code replaces the earlier one where it stands.
QList<DeviceInfo> SharedFolderManager::deviceInfos(const Collection &collection) const
{
    QList<DeviceInfo> infos;
    QHash<QString, qsizetype> indexOfCode;
    // indexOfCode maps each code to its position in infos. If a package gives "A1b2" at index 0, a
    // later report for "A1b2" overwrites infos[0] instead of appending a second entry.
    const auto setEntry = [&](const DeviceInfo &info) {
        const auto known = indexOfCode.constFind(info.id);
        if (known != indexOfCode.cend()) {
            infos[*known] = info;
        } else {
            indexOfCode.insert(info.id, infos.size());
            infos.append(info);
        }
    };

    // The newest package that knows the phone's memory speaks for it.
    for (const PackageIndex::Phone &phone : collection.index.phones) {
        // Packages without a memory value are skipped, and the break keeps only the newest package
        // that has one. A phone with no such package gets no entry here.
        for (const QString &key : phone.newestFirst) {
            const auto stats = m_packageStats.constFind(key);
            if (stats != m_packageStats.cend() && stats->deviceMemoryGB) {
                setEntry(DeviceInfo{phone.code, *stats->deviceMemoryGB, stats->deviceModel});
                break;
            }
        }
    }

    // The phone's own device file wins over what its packages say.
    for (const DeviceReport &report : m_deviceReports) {
        // Reports whose codes match no package phone are appended. Memory is converted as 3072 MB
        // / 1024 = 3.0 GB.
        if (report.person.compare(collection.personName, Qt::CaseInsensitive) == 0)
            setEntry(DeviceInfo{report.id, double(report.memoryMB) / 1024.0, report.model});
    }
    return infos;
}

QList<DeviceInfo> SharedFolderManager::sortedDeviceInfos(const Collection &collection) const
{
    QList<DeviceInfo> infos = deviceInfos(collection);
    // When exactly one of the two is a tablet, a sorts first only if b is the tablet, so phones
    // come before tablets. Otherwise the codes decide. The stable sort keeps equal codes in their
    // gathered order.
    std::stable_sort(infos.begin(), infos.end(), [](const DeviceInfo &a, const DeviceInfo &b) {
        if (isTablet(a) != isTablet(b))
            return isTablet(b);
        return plainTextLess(a.id, b.id);
    });
    return infos;
}

std::optional<DeviceInfo> SharedFolderManager::smallestDevice(const QList<DeviceInfo> &infos)
{
    std::optional<DeviceInfo> smallest;
    for (const DeviceInfo &info : infos) {
        // The strict "<" keeps the earlier entry on ties, and an empty list gives none.
        if (!smallest || info.memoryGB < smallest->memoryGB)
            smallest = info;
    }
    return smallest;
}

std::optional<QString> SharedFolderManager::oldestDeviceModel(const QList<DeviceInfo> &infos)
{
    std::optional<QString> oldest;
    // Zero is never compared while oldest is still empty, because the !oldest test decides first.
    qint64 oldestGeneration = 0;
    for (const DeviceInfo &info : infos) {
        if (!info.model)
            continue;
        const std::optional<qint64> generation = deviceGeneration(*info.model);
        // Models with no known generation are skipped, so the result can be none even when models
        // exist.
        if (!generation)
            continue;
        if (!oldest || *generation < oldestGeneration) {
            oldest = info.model;
            oldestGeneration = *generation;
        }
    }
    return oldest;
}

QStringList SharedFolderManager::devicesWithoutInfo(const Collection &collection) const
{
    QSet<QString> known;
    for (const DeviceInfo &info : deviceInfos(collection))
        known.insert(info.id);
    QStringList codes;
    for (const QString &code : collection.deviceIDs) {
        // Empty codes are skipped, and the order of collection.deviceIDs is kept.
        if (!code.isEmpty() && !known.contains(code))
            codes.append(code);
    }
    return codes;
}

QList<DeviceReport> SharedFolderManager::currentFolderReports() const
{
    if (!m_folderPath)
        return {};
    const QString path = Files::standardizedPath(*m_folderPath);
    QList<DeviceReport> reports;
    for (const DeviceReport &report : m_deviceReports) {
        if (report.folderPath == path)
            reports.append(report);
    }
    // Newest first by lastSeen. The stable sort leaves reports with equal dates in the order of
    // m_deviceReports.
    std::stable_sort(reports.begin(), reports.end(),
                     [](const DeviceReport &a, const DeviceReport &b) { return isNewer(a.lastSeen, b.lastSeen); });
    return reports;
}

QList<DeviceReport> SharedFolderManager::reportsWithoutCollection() const
{
    if (!m_folderPath)
        return {};
    const QString path = Files::standardizedPath(*m_folderPath);
    QSet<QString> names;
    // Names are lowercased on both sides, so "Ilse" and "ilse" count as the same collection.
    for (const Collection &collection : m_collections)
        names.insert(collection.personName.toLower());
    QList<DeviceReport> reports;
    for (const DeviceReport &report : m_deviceReports) {
        if (report.folderPath == path && !names.contains(report.person.toLower()))
            reports.append(report);
    }
    std::stable_sort(reports.begin(), reports.end(),
                     [](const DeviceReport &a, const DeviceReport &b) { return plainTextLess(a.person, b.person); });
    return reports;
}

} // namespace Halvora
