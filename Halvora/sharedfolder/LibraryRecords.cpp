/*
 * Reads each phone's import record, a JSON file in the data folder, into per-phone facts: how many
 * samples it lists and which package files were imported at what size. readRecord checks the code
 * and parses the file, and forEachImported walks its "imported" object; both readers build on
 * these two. importSummaries then compares the recorded sizes with the packages now in each
 * person's shared folder to decide whether new data waits. Every overload without a data folder
 * uses dataFolderPath().
 */
#include "LibraryRecords.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "platform/JsonNumbers.h"
#include "records/SharedFolderNames.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace Halvora::SharedFolder {

namespace {

using namespace SharedFolderFiles;

// Each failure gives absent, which callers treat as an empty record: an invalid code, an
// unreadable file, or JSON whose top level is not an object.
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
        // A missing, non-numeric or fractional size drops the entry, so that package counts as
        // never imported.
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
    // The count is the number of members of the "samples" object; an array or any other type
    // leaves it at 0.
    if (samples.isObject())
        info.count = samples.toObject().size();
    forEachImported(*record, [&info](const QString &name, qint64 size, const QJsonObject &) {
        info.imported.insert(name, size);
    });
    return info;
}

QHash<QString, ImportEntry> readLibraryImports(const QString &code)
{
    return readLibraryImports(dataFolderPath(), code);
}

QHash<QString, ImportEntry> readLibraryImports(const QString &dataFolder, const QString &code)
{
    QHash<QString, ImportEntry> entries;
    const std::optional<QJsonObject> record = readRecord(dataFolder, code);
    if (!record)
        return entries;
    forEachImported(*record, [&entries](const QString &name, qint64 size, const QJsonObject &entry) {
        const QJsonValue full = entry.value(QLatin1String("full"));
        // Only a JSON true marks a package as full; a string "true", a number or a missing key
        // gives false.
        entries.insert(name, ImportEntry{size, full.isBool() && full.toBool()});
    });
    return entries;
}

ImportSummary importSummary(const KnownPerson &person)
{
    FolderListings listings;
    // value() gives a default summary (0 samples, nothing waiting) for an id that is not in the
    // hash.
    return importSummaries({person}, dataFolderPath(), listings).value(person.id());
}

QHash<QString, ImportSummary> importSummaries(const QList<KnownPerson> &people, const QString &dataFolder,
                                              FolderListings &listings)
{
    // Per-person working state, so the package loop can look up a phone's imported sizes without
    // reading its record again.
    struct Person {
        QString id;
        ImportSummary summary;
        QHash<QString, LibraryInfo> infos; // by device code
    };
    QList<Person> persons;
    // Folder → the persons in it (by index) and their phones' codes → the person.
    QMap<QString, std::pair<QString, QHash<QString, qsizetype>>> folders;
    for (const KnownPerson &person : people) {
        Person read{person.id(), {}, {}};
        for (const QString &code : person.deviceIDs) {
            // A code listed twice for one person is read and counted once.
            if (read.infos.contains(code))
                continue;
            const LibraryInfo info = readLibraryInfo(dataFolder, code);
            read.infos.insert(code, info);
            read.summary.sampleCount += info.count;
        }
        // Persons whose folders name the same place in different spellings share one entry; the
        // spelling kept for listing is the last such person's.
        auto &folder = folders[Files::standardizedPath(person.folder)];
        folder.first = person.folder;
        for (const QString &code : std::as_const(read.infos).keys())
            folder.second.insert(code, persons.size());
        persons.append(std::move(read));
    }

    for (const auto &[folder, owners] : std::as_const(folders)) {
        // Only packages in the person subfolders of "ModellTraining" are looked at.
        for (const Entry &entry : listings.visibleEntries(folder + QLatin1Char('/') + SharedFolderNames::modelTraining)) {
            for (const Entry &item : listings.visibleEntries(entry.path)) {
                if (pathExtensionView(item.path) != QLatin1String("mireldb"))
                    continue;
                const std::optional<QString> code = deviceIDFromExportName(baseName(item.path));
                const auto owner = code ? owners.constFind(*code) : owners.cend();
                if (owner == owners.cend())
                    continue; // no phone of these persons
                Person &person = persons[*owner];
                // One waiting package is enough, so that person's later packages are not compared.
                if (person.summary.newDataWaits)
                    continue;
                // A package whose size could not be read is compared as 0 bytes.
                const qint64 size = item.facts ? item.facts->size : 0;
                const LibraryInfo &info = *person.infos.constFind(*code);
                const auto imported = info.imported.constFind(lastComponent(item.path));
                // A package missing from the record, or recorded at another size, waits: recorded
                // at 500 bytes but now 600 gives true.
                person.summary.newDataWaits = imported == info.imported.cend() || *imported != size;
            }
        }
    }

    QHash<QString, ImportSummary> summaries;
    for (const Person &person : std::as_const(persons))
        summaries.insert(person.id, person.summary);
    return summaries;
}

} // namespace Halvora::SharedFolder
