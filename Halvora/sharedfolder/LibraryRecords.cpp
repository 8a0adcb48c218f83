#include "SharedFolderManager.h"

#include "environment/DataFolder.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;

std::optional<QJsonObject> readRecord(const QString &code)
{
    // The code comes from file names others write; only a real device code names a folder.
    if (!SharedFolderManager::isValidDeviceCode(code))
        return std::nullopt;
    QFile file(SharedFolderManager::libraryRecordPath(code));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// The members of "imported" whose value is an object with a whole-number "size".
template<typename Visit>
void forEachImported(const QJsonObject &record, Visit visit)
{
    const QJsonValue imported = record.value(QLatin1String("imported"));
    if (!imported.isObject())
        return;
    const QJsonObject entries = imported.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        const std::optional<qint64> size = exactInteger(entry.value(QLatin1String("size")));
        if (size)
            visit(it.key(), *size, entry);
    }
}

} // namespace

QString SharedFolderManager::libraryRecordPath(const QString &code)
{
    return dataFolderPath() + QLatin1Char('/') + DataFolderNames::library + QLatin1Char('/') + code
        + QStringLiteral("/library.json");
}

SharedFolderManager::LibraryInfo SharedFolderManager::readLibraryInfo(const QString &code)
{
    LibraryInfo info;
    const std::optional<QJsonObject> record = readRecord(code);
    if (!record)
        return info;
    const QJsonValue samples = record->value(QLatin1String("samples"));
    if (samples.isObject())
        info.count = samples.toObject().size();
    forEachImported(*record, [&info](const QString &name, qint64 size, const QJsonObject &) {
        info.imported.insert(name, size);
    });
    return info;
}

QHash<QString, SharedFolderManager::ImportEntry> SharedFolderManager::readLibraryImports(const QString &code)
{
    QHash<QString, ImportEntry> entries;
    const std::optional<QJsonObject> record = readRecord(code);
    if (!record)
        return entries;
    forEachImported(*record, [&entries](const QString &name, qint64 size, const QJsonObject &entry) {
        const QJsonValue full = entry.value(QLatin1String("full"));
        entries.insert(name, ImportEntry{size, full.isBool() && full.toBool()});
    });
    return entries;
}

SharedFolderManager::ImportSummary SharedFolderManager::importSummary(const KnownPerson &person) const
{
    QHash<QString, LibraryInfo> infos;
    ImportSummary summary;
    for (const QString &code : person.deviceIDs) {
        if (infos.contains(code))
            continue;
        const LibraryInfo info = readLibraryInfo(code);
        infos.insert(code, info);
        summary.sampleCount += info.count;
    }

    // Only packages in the person subfolders of "ModellTraining" are looked at.
    for (const QString &entry : listEntries(person.folder + QStringLiteral("/ModellTraining"), false)) {
        for (const QString &item : listEntries(entry, false)) {
            if (pathExtension(item) != QLatin1String("mireldb"))
                continue;
            const std::optional<QString> code = deviceIDFromExportName(baseName(item));
            if (!code)
                continue;
            const auto info = infos.constFind(*code);
            if (info == infos.cend())
                continue; // another phone's package
            const qint64 size = fileSize(item).value_or(0);
            const auto imported = info->imported.constFind(lastComponent(item));
            if (imported == info->imported.cend() || *imported != size) {
                summary.newDataWaits = true;
                return summary;
            }
        }
    }
    return summary;
}

} // namespace Halvora
