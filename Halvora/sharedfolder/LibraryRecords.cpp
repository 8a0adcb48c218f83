#include "LibraryRecords.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "platform/JsonNumbers.h"
#include "records/SharedFolderNames.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Halvora::SharedFolder {

namespace {

using namespace SharedFolderFiles;

std::optional<QJsonObject> readRecord(const QString &dataFolder, const QString &code)
{
    // The code comes from file names others write; only a real device code names a folder.
    if (!isValidDeviceCode(code))
        return std::nullopt;
    const std::optional<QByteArray> contents = Files::readRegularFile(libraryRecordPath(dataFolder, code));
    if (!contents)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*contents);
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
        const std::optional<qint64> size = Json::exactInteger(entry.value(QLatin1String("size")));
        if (size)
            visit(it.key(), *size, entry);
    }
}

} // namespace

QString libraryRecordPath(const QString &dataFolder, const QString &code)
{
    return dataFolder + QLatin1Char('/') + DataFolderNames::library + QLatin1Char('/') + code
        + QStringLiteral("/library.json");
}

QString libraryRecordPath(const QString &code)
{
    return libraryRecordPath(dataFolderPath(), code);
}

LibraryInfo readLibraryInfo(const QString &code)
{
    return readLibraryInfo(dataFolderPath(), code);
}

LibraryInfo readLibraryInfo(const QString &dataFolder, const QString &code)
{
    LibraryInfo info;
    const std::optional<QJsonObject> record = readRecord(dataFolder, code);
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

QHash<QString, ImportEntry> readLibraryImports(const QString &code)
{
    QHash<QString, ImportEntry> entries;
    const std::optional<QJsonObject> record = readRecord(dataFolderPath(), code);
    if (!record)
        return entries;
    forEachImported(*record, [&entries](const QString &name, qint64 size, const QJsonObject &entry) {
        const QJsonValue full = entry.value(QLatin1String("full"));
        entries.insert(name, ImportEntry{size, full.isBool() && full.toBool()});
    });
    return entries;
}

ImportSummary importSummary(const KnownPerson &person)
{
    const QString dataFolder = dataFolderPath();
    QHash<QString, LibraryInfo> infos;
    ImportSummary summary;
    for (const QString &code : person.deviceIDs) {
        if (infos.contains(code))
            continue;
        const LibraryInfo info = readLibraryInfo(dataFolder, code);
        infos.insert(code, info);
        summary.sampleCount += info.count;
    }

    // Only packages in the person subfolders of "ModellTraining" are looked at.
    for (const QString &entry : listEntries(person.folder + QLatin1Char('/') + SharedFolderNames::modelTraining, HiddenEntries::skip)) {
        for (const QString &item : listEntries(entry, HiddenEntries::skip)) {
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

} // namespace Halvora::SharedFolder
