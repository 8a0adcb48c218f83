/*
 * Reads what phones leave in a shared folder: device names from file names, device reports from
 * .geraet files, and the newest date of a phone's files. It also moves exports into person
 * folders. Each scanning function has one form that takes a caller's FolderListings and one that
 * makes a fresh FolderListings for a single call. Names come from file names alone, with iCloud
 * placeholders standing for their files. Device reports open each matching file and parse the JSON
 * inside.
 */
#include "DeviceFiles.h"

#include "platform/FileServices.h"
#include "platform/JsonNumbers.h"
#include "records/SharedFolderNames.h"
#include "records/TextCompare.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace Halvora::SharedFolder {

namespace {

using namespace SharedFolderFiles;

struct DeviceFileBody {
    QString model;
    qint64 memoryMB = 0;
};

// {"model": text, "memoryMB": whole number > 0}; anything else is no device file.
std::optional<DeviceFileBody> readDeviceFile(const QString &path)
{
    const std::optional<QByteArray> contents = Files::readRegularFile(path);
    if (!contents)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*contents);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue model = object.value(QLatin1String("model"));
    const std::optional<qint64> memoryMB = Json::exactInteger(object.value(QLatin1String("memoryMB")));
    // A memory of 0 or less is refused just like a missing or non-integer one.
    if (!model.isString() || !memoryMB || *memoryMB <= 0)
        return std::nullopt;
    return DeviceFileBody{model.toString(), *memoryMB};
}

// The name of an iCloud placeholder ".<name>.icloud" stands for the file itself.
QString nameBehindPlaceholder(const QString &name)
{
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".icloud")))
        return name;
    // ".Anna-AB12.geraet.icloud" loses its leading dot and the seven characters of ".icloud",
    // which leaves "Anna-AB12.geraet".
    QString inner = name.mid(1);
    inner.chop(7);
    return inner;
}

QString exchangeFolder(const QString &folder)
{
    return folder + QLatin1Char('/') + SharedFolderNames::phoneExchange;
}

} // namespace

QMap<QString, QString> scanDeviceNames(const QString &folder)
{
    FolderListings listings;
    return scanDeviceNames(folder, listings);
}

QMap<QString, QString> scanDeviceNames(const QString &folder, FolderListings &listings)
{
    // Hidden entries count: placeholders of files not yet downloaded are hidden.
    QStringList candidates = listings.paths(folder, HiddenEntries::include);
    // The exchange folder's entries count themselves, and for each subfolder one level of its
    // contents is added. The training folder's files and its subfolders' contents are added the
    // same way. Deeper levels are not searched.
    const QList<Entry> exchange = listings.entries(exchangeFolder(folder));
    for (const Entry &entry : exchange)
        candidates.append(entry.path);
    for (const Entry &entry : exchange) {
        if (entry.isDirectory)
            candidates += listings.paths(entry.path, HiddenEntries::include);
    }
    for (const Entry &entry : listings.entries(folder + QLatin1Char('/') + SharedFolderNames::modelTraining)) {
        if (entry.isDirectory)
            candidates += listings.paths(entry.path, HiddenEntries::include);
        else
            candidates.append(entry.path);
    }

    QMap<QString, QString> names;
    // A phone leaves many exports under one prefix; each prefix is taken apart once.
    QHash<QString, std::pair<QString, QString>> codeAndLabel;
    for (const QString &candidate : candidates) {
        const QString name = nameBehindPlaceholder(lastComponent(candidate));
        std::optional<QString> base;
        // Only these three endings count, and the first one that fits is cut off.
        // "Anna-AB12.geraet" leaves "Anna-AB12" as the base.
        for (const char *ending : {".mireldb", ".geraet", ".mireldx"}) {
            if (name.endsWith(QLatin1String(ending))) {
                base = name.chopped(qsizetype(qstrlen(ending)));
                break;
            }
        }
        // Names alone count: no file is opened, so one that can't be read counts too.
        if (!base)
            continue;

        if (const std::optional<QString> prefix = exportNamePrefix(*base)) {
            auto known = codeAndLabel.constFind(*prefix);
            if (known == codeAndLabel.cend())
                known = codeAndLabel.insert(*prefix, {deviceIDFromPrefix(*prefix), labelFromPrefix(*prefix)});
            // A prefix that yields an empty code adds no name. The map keeps the last name
            // inserted for a code, so a later candidate in the order root, exchange, training
            // replaces an earlier one.
            if (!known->first.isEmpty())
                names.insert(known->first, known->second);
            continue;
        }
        // For device items without an export prefix, the last dash piece is the code. The rest,
        // without a leading "Talvo", is the name.
        if (deviceItemPattern().match(*base).hasMatch()) {
            QStringList pieces = splitAtDashes(*base);
            const QString code = pieces.takeLast();
            if (!pieces.isEmpty() && pieces.first() == QLatin1String("Talvo"))
                pieces.removeFirst();
            names.insert(code, pieces.join(QLatin1Char('-')));
        }
    }
    return names;
}

void sortExportsIntoPersonFolders(const QString &folder)
{
    FolderListings listings;
    sortExportsIntoPersonFolders(folder, listings);
}

void sortExportsIntoPersonFolders(const QString &folder, FolderListings &listings)
{
    // Only non-hidden .mireldb exports lying directly in `folder` and having an export prefix are
    // moved. Each goes into the subfolder named from its label. One whose name already exists
    // there stays where it is.
    for (const QString &entry : listings.paths(folder, HiddenEntries::skip)) {
        if (pathExtension(entry) != QLatin1String("mireldb"))
            continue;
        const std::optional<QString> prefix = exportNamePrefix(baseName(entry));
        if (!prefix)
            continue;
        const QString target = folder + QLatin1Char('/') + folderNameForLabel(labelFromPrefix(*prefix));
        const QString destination = target + QLatin1Char('/') + lastComponent(entry);
        // A link in place of the person folder would carry the export out of the folder.
        if (Files::itemExists(destination) || !Files::staysInside(folder, target))
            continue;
        listings.makeFolder(target);
        listings.move(entry, destination); // a failed move leaves the export where it is
    }
}

QList<DeviceReport> readDeviceReports(const QStringList &folders)
{
    FolderListings listings;
    return readDeviceReports(folders, listings);
}

QList<DeviceReport> readDeviceReports(const QStringList &folders, FolderListings &listings)
{
    QList<DeviceReport> reports;
    QHash<QString, qsizetype> indexOfCode;
    for (const QString &folder : folders) {
        const QString folderPath = Files::standardizedPath(folder);
        // Every entry of the exchange folder is treated as a person folder. Only .geraet files
        // whose base name matches the device file pattern and whose JSON reads become reports.
        for (const QString &personFolder : listings.paths(exchangeFolder(folder), HiddenEntries::include)) {
            for (const Entry &file : listings.entries(personFolder)) {
                if (pathExtension(file.path) != QLatin1String("geraet"))
                    continue;
                const QRegularExpressionMatch match = deviceFilePattern().match(baseName(file.path));
                if (!match.hasMatch())
                    continue;
                const std::optional<DeviceFileBody> body = readDeviceFile(file.path);
                if (!body)
                    continue;
                const DeviceReport report{match.captured(2), match.captured(1), body->model, body->memoryMB,
                                          folderPath, modificationDate(file)};
                // Reports with the same code from several folders merge into one. It keeps the
                // position where the code was first met and holds the report of the file with the
                // newest modification date.
                const auto known = indexOfCode.constFind(report.id);
                if (known == indexOfCode.cend()) {
                    indexOfCode.insert(report.id, reports.size());
                    reports.append(report);
                } else if (!isNewer(reports.at(*known).lastSeen, report.lastSeen)) {
                    reports[*known] = report; // on equal dates the later-found file wins
                }
            }
        }
    }
    return reports;
}

QStringList rootItemsExceptDeviceItems(const QString &folder)
{
    QStringList items;
    // Hidden entries are left out, as are items whose base name matches the device item pattern.
    for (const QString &entry : listEntries(folder, HiddenEntries::skip)) {
        if (!deviceItemPattern().match(baseName(entry)).hasMatch())
            items.append(entry);
    }
    return items;
}

std::optional<QDateTime> newestDeviceFileDate(const QString &code, const QString &folder, PhoneFiles files)
{
    // The code must end the name right after a dash. With code "AB12", "Anna-AB12.geraet" matches
    // once its extension is cut, while "Anna-XAB12.geraet" does not.
    const QString ending = QLatin1Char('-') + code;
    std::optional<QDateTime> newest;
    for (const QString &personFolder : listEntries(exchangeFolder(folder), HiddenEntries::include)) {
        for (const QString &file : listEntries(personFolder, HiddenEntries::include)) {
            if (Files::isRealFolder(file))
                continue;
            // A placeholder stands for the file the cloud has not brought down yet.
            QString name = nameBehindPlaceholder(lastComponent(file));
            if (files == PhoneFiles::deviceFilesOnly && !name.endsWith(QLatin1String(".geraet")))
                continue;
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                name.truncate(dot);
            if (!name.endsWith(ending))
                continue;
            // The date is taken from the listed item itself, so a placeholder gives its own date.
            const std::optional<QDateTime> modified = modificationDate(file);
            if (isNewer(modified, newest))
                newest = modified;
        }
    }
    return newest;
}

QStringList otherPeopleInFolder(const QString &folder, const QString &name)
{
    QStringList others;
    // Names equal to `name` in any case are left out. removeDuplicates then drops only names
    // spelled exactly alike.
    for (const QString &person : scanDeviceNames(folder)) {
        if (person.compare(name, Qt::CaseInsensitive) != 0)
            others.append(person);
    }
    others.removeDuplicates();
    sortPlainText(others);
    return others;
}

} // namespace Halvora::SharedFolder
