#include "SharedFolderScan.h"

#include "environment/DataFolderNames.h"
#include "platform/FileServices.h"
#include "records/SharedFolderNames.h"
#include "records/TextCompare.h"
#include "sharedfolder/Collections.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/PackageStatistics.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <algorithm>

namespace Halvora::SharedFolder {

namespace {

using namespace SharedFolderFiles;

// A file this young may still be arriving; the next scan takes it.
constexpr qint64 kSettleMilliseconds = 5000;

// A failed query leaves both size and date unknown.
MireldbFile mireldbFile(const Entry &entry)
{
    MireldbFile file;
    file.path = entry.path;
    file.label = baseName(entry.path);
    if (entry.facts) {
        file.fileSizeMB = double(entry.facts->size) / 1'000'000.0;
        if (entry.facts->modified.isValid())
            file.modifiedAt = entry.facts->modified;
    }
    return file;
}

bool isPackageName(const QString &path)
{
    return pathExtensionView(path) == QLatin1String("mireldb");
}

// One run: the inputs, what it has read so far and what it has changed.
class Scan {
public:
    explicit Scan(const ScanInputs &inputs)
        : m_in(inputs)
        , m_folders(inputs.deviceFolders)
        , m_names(inputs.deviceNames)
    {
    }

    void readDeviceReports();
    void readDeviceNames();
    void readFolderFacts();
    QList<Entry> takeInArrivals();
    void noteArrivals();
    void readMoveNote();
    QList<Entry> listPackages();
    void collectPackages(const QList<Entry> &kept, QList<Entry> packages);
    void findStatisticsToRead();
    void readImportSummaries();
    void noteFoldersRead();

    ScanResult result;

private:
    bool takeInArrival(const Entry &item);
    bool failedBefore(const Entry &entry) const;
    void noteSettling(qint64 milliseconds);
    void addArrivalNote(const ArrivalNote &note);

    const ScanInputs &m_in;
    FolderListings m_listings;
    TextMap m_folders;
    TextMap m_names;
    QStringList m_movedNames; // file names moved out of Downloads, in move order
    QMap<QString, std::pair<QString, int>> m_newPersons; // code → (person, waiting exports)
    bool m_currentHoldsPhones = false; // readDeviceNames found phone items in the current folder
};

void Scan::readDeviceReports()
{
    result.deviceReports = SharedFolder::readDeviceReports(deviceReportFolders(m_in.folderPath, m_folders), m_listings);
}

void Scan::readDeviceNames()
{
    // Phones found in the current folder. A folder picked inside a subfolder of a
    // Mac-Ordner would hand its phones the wrong folder, so it is left out here.
    const std::optional<QString> &current = m_in.folderPath;
    if (current && !enclosingMacFolder(*current)) {
        const TextMap found = scanDeviceNames(*current, m_listings);
        m_currentHoldsPhones = !found.isEmpty();
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const auto known = m_folders.constFind(it.key());
            const bool keep = known != m_folders.cend() && (*known == localOnly() || Files::itemExists(*known));
            if (!keep) {
                m_folders.insert(it.key(), *current);
                result.deviceFoldersChanged = true;
            }
            m_names.insert(it.key(), it.value());
        }
    }

    // Phones of the other device folders only fill in names that are still missing.
    QStringList otherFolders(m_folders.cbegin(), m_folders.cend());
    otherFolders.removeDuplicates();
    for (const QString &folder : std::as_const(otherFolders)) {
        if (folder == localOnly() || (current && folder == *current))
            continue;
        const TextMap found = scanDeviceNames(folder, m_listings);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            if (!m_names.contains(it.key()))
                m_names.insert(it.key(), it.value());
        }
    }
}

void Scan::readFolderFacts()
{
    if (!m_in.folderPath)
        return;
    const QString &current = *m_in.folderPath;
    const std::optional<SubfolderFinding> finding = enclosingMacFolder(current);
    // Its phones were found above, unless it is a subfolder or has just taken in exports.
    const bool holdsPhones = finding || !m_movedNames.isEmpty() ? !scanDeviceNames(current, m_listings).isEmpty()
                                                                : m_currentHoldsPhones;
    // A subfolder's phone data is looked for in the Mac-Ordner above it.
    const bool macFolderHoldsPhones = finding ? !scanDeviceNames(finding->macFolder, m_listings).isEmpty() : holdsPhones;
    result.folderFacts = FolderFacts{current, macFolderHoldsPhones, looksLikeMacFolder(current, holdsPhones)};
}

QList<Entry> Scan::takeInArrivals()
{
    QList<Entry> kept;
    // Before the user has chosen how to work, nothing is taken in.
    if (!m_in.folderPath && !m_in.noFolderMode)
        return kept;
    if (m_in.downloadsFolder.isEmpty())
        return kept;
    for (const Entry &item : m_listings.visibleEntries(m_in.downloadsFolder)) {
        if (takeInArrival(item))
            kept.append(item);
    }
    return kept;
}

// True when the scan lists the item where it lies.
bool Scan::takeInArrival(const Entry &entry)
{
    const QString &item = entry.path;
    if (!isPackageName(item))
        return true;
    const QString base = baseName(item);
    const std::optional<QString> found = deviceIDFromExportName(base);
    if (!found)
        return true; // not a training export: listed where it lies
    const QString code = *found;
    const QString name = collectionLabelFromExportName(base);

    const std::optional<QDateTime> modified = modificationDate(entry);
    if (!modified)
        return false;
    if (const qint64 age = modified->msecsTo(m_in.now); age <= kSettleMilliseconds) {
        // One dated far ahead is not waited for; it is taken once its time has come.
        if (age > -kSettleMilliseconds)
            noteSettling(kSettleMilliseconds - age + 1);
        return false;
    }

    if (!m_folders.contains(code)) {
        if (!m_in.notSamePerson.contains(code)) {
            if (const auto folder = firstDeviceFolderOfPerson(m_folders, m_names, name)) {
                m_folders.insert(code, folder->second);
                m_names.insert(code, name);
                result.deviceFoldersChanged = true;
                addArrivalNote(ArrivalNote{QStringLiteral("new-") + code, ArrivalNote::Kind::newDevice, code,
                                           QStringLiteral("Neues Gerät für ") + name + QStringLiteral(" (") + code
                                               + QStringLiteral("): zu ") + name + QStringLiteral(" gelegt."),
                                           folder->second});
            }
        }
        if (!m_folders.contains(code)) {
            auto &waiting = m_newPersons[code];
            waiting = {name, waiting.second + 1};
            return false;
        }
    }

    const QString phoneFolder = m_folders.value(code);
    const bool local = phoneFolder == localOnly();
    if (!local) {
        // A saved folder inside a subfolder of a Mac-Ordner waits until it is repaired.
        if (enclosingMacFolder(phoneFolder))
            return false;
        // A folder that is gone (an unmounted drive, a removed cloud folder) is not made
        // anew just to hide the export in it; the export waits in Downloads.
        if (!Files::itemExists(phoneFolder))
            return false;
    }

    // The label is made safe as one folder name, so the target stays inside its parent.
    const QString labelFolder = folderNameForLabel(name);
    const QString owner = local ? m_in.dataFolder : phoneFolder;
    const QString target = local
        ? owner + QLatin1Char('/') + DataFolderNames::inbox + QLatin1Char('/') + labelFolder
        : owner + QLatin1Char('/') + SharedFolderNames::modelTraining + QLatin1Char('/') + labelFolder;
    const QString fileName = lastComponent(item);
    const QString destination = target + QLatin1Char('/') + fileName;
    if (Files::itemExists(destination))
        return false;
    // A link on the way would carry the export out of the folder.
    if (!Files::staysInside(owner, target))
        return false;
    if (!m_in.retryFailedMoves && failedBefore(entry)) {
        result.failedMoves.insert(item, *entry.facts);
        return false;
    }
    if (!m_listings.makeFolder(target) || !m_listings.move(item, destination)) {
        result.failedMoves.insert(item, *entry.facts);
        return false;
    }
    m_movedNames.append(fileName);

    if (local)
        return false;
    // Arrived in the current Mac-Ordner: the moved-file notice says enough.
    if (m_in.folderPath && isSameFile(*m_in.folderPath, phoneFolder))
        return false;
    addArrivalNote(ArrivalNote{QStringLiteral("elsewhere-") + code, ArrivalNote::Kind::elsewhere, code,
                               QStringLiteral("Paket von ") + name + QStringLiteral(" liegt in „")
                                   + readablePath(phoneFolder) + QStringLiteral("“."),
                               phoneFolder});
    return false;
}

// The export's move failed before, and the export is as it was then.
bool Scan::failedBefore(const Entry &entry) const
{
    const auto failed = m_in.failedMoves.constFind(entry.path);
    return failed != m_in.failedMoves.cend() && entry.facts == *failed;
}

void Scan::noteSettling(qint64 milliseconds)
{
    std::optional<qint64> &wait = result.settleMilliseconds;
    wait = std::min(wait.value_or(milliseconds), milliseconds);
}

void Scan::addArrivalNote(const ArrivalNote &note)
{
    result.arrivalNotes.removeIf([&note](const ArrivalNote &old) { return old.id == note.id; });
    result.arrivalNotes.append(note);
}

void Scan::noteArrivals()
{
    result.deviceFolders = m_folders;
    result.deviceNames = m_names;

    for (auto it = m_newPersons.cbegin(); it != m_newPersons.cend(); ++it)
        result.newPeople.append(NewPerson{it.key(), it.value().first, it.value().second});
    std::stable_sort(result.newPeople.begin(), result.newPeople.end(),
                     [](const NewPerson &a, const NewPerson &b) { return plainTextLess(a.name, b.name); });

    if (!m_movedNames.isEmpty()) {
        result.movedNote = QStringLiteral("„") + m_movedNames.join(QStringLiteral("“, „"))
            + QStringLiteral("“ wurde aus „Downloads“ in den Ordner des Telefons verschoben.");
    }
}

void Scan::readMoveNote()
{
    if (!m_in.folderPath)
        return;
    result.moveNote = MoveNote::read(*m_in.folderPath);
    // A note left by a Mac is about this app's own move; it has served its purpose.
    if (result.moveNote && result.moveNote->authors == QStringList{QStringLiteral("Mac")}) {
        MoveNote::remove(*m_in.folderPath);
        result.moveNote.reset();
    }
}

QList<Entry> Scan::listPackages()
{
    // "ModellTraining" in the shared folder, or "Eingang" in the data folder without one.
    const QString base = m_in.folderPath ? *m_in.folderPath : m_in.dataFolder;
    const QString root = m_in.folderPath ? base + QLatin1Char('/') + SharedFolderNames::modelTraining
                                         : base + QLatin1Char('/') + DataFolderNames::inbox;
    // Packages behind a link would be sorted, and later trashed, outside the folder.
    if (!Files::staysInside(base, root))
        return {};
    // Packages lie in the person folders of the root, or loose in it; nothing deeper.
    sortExportsIntoPersonFolders(root, m_listings);
    QList<Entry> collected;
    for (Entry &entry : m_listings.visibleEntries(root)) {
        if (entry.isDirectory)
            collected += m_listings.visibleEntries(entry.path);
        else
            collected.append(std::move(entry));
    }
    return collected;
}

void Scan::collectPackages(const QList<Entry> &kept, QList<Entry> packages)
{
    QList<MireldbFile> &files = result.mireldbFiles;
    if (m_in.folderPath) {
        // The top-level items that are not a phone's own items.
        for (const Entry &item : m_listings.visibleEntries(*m_in.folderPath)) {
            if (isPackageName(item.path) && !deviceItemPattern().match(baseName(item.path)).hasMatch())
                files.append(mireldbFile(item));
        }
    }
    for (const Entry &entry : std::as_const(packages)) {
        if (isPackageName(entry.path))
            files.append(mireldbFile(entry));
    }
    for (const Entry &item : kept) {
        if (isPackageName(item.path))
            files.append(mireldbFile(item));
    }
    sortNewestFirst(files);

    GroupedPackages grouped = groupPackages(files, m_in.dataFolder);
    result.singleFiles = std::move(grouped.singleFiles);
    result.collections = std::move(grouped.collections);
}

void Scan::findStatisticsToRead()
{
    result.statsInProgress = m_in.statsInProgress;
    for (const Collection &collection : std::as_const(result.collections)) {
        for (const MireldbFile &file : collection.packages) {
            QString key = statsKey(file);
            if (m_in.packageStats.contains(key) || result.statsInProgress.contains(key))
                continue;
            result.statsInProgress.insert(key);
            result.statsToRead.append({std::move(key), file.path});
        }
    }
}

void Scan::readImportSummaries()
{
    result.importSummaries = importSummaries(knownPeople(m_folders, m_names), m_in.dataFolder, m_listings);
}

void Scan::noteFoldersRead()
{
    result.foldersRead = m_listings.foldersRead();
}

} // namespace

QString localOnly()
{
    return QStringLiteral("lokal");
}

ScanResult scan(const ScanInputs &inputs, const std::atomic<bool> &cancelled)
{
    Scan run(inputs);
    run.readDeviceReports();
    run.readDeviceNames();
    if (cancelled)
        return {};
    const QList<Entry> kept = run.takeInArrivals();
    run.noteArrivals();
    run.readFolderFacts();
    run.readMoveNote();
    if (cancelled)
        return {};
    QList<Entry> packages = run.listPackages();
    if (cancelled)
        return {};
    run.collectPackages(kept, std::move(packages));
    run.findStatisticsToRead();
    run.readImportSummaries();
    run.noteFoldersRead();
    return std::move(run.result);
}

QStringList deviceReportFolders(const std::optional<QString> &folderPath, const TextMap &deviceFolders)
{
    QStringList folders;
    if (folderPath)
        folders.append(*folderPath);
    for (const QString &path : deviceFolders) {
        if (path != localOnly())
            folders.append(path);
    }
    folders.removeDuplicates();
    return folders;
}

TextMap personDeviceFolders(const TextMap &deviceFolders, const TextMap &deviceNames, const QString &name)
{
    TextMap folders;
    for (auto it = deviceFolders.cbegin(); it != deviceFolders.cend(); ++it) {
        if (it.value() == localOnly())
            continue;
        const auto known = deviceNames.constFind(it.key());
        if (known == deviceNames.cend() || known->compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (Files::itemExists(it.value()))
            folders.insert(it.key(), it.value());
    }
    return folders;
}

std::optional<std::pair<QString, QString>> firstDeviceFolderOfPerson(const TextMap &deviceFolders,
                                                                     const TextMap &deviceNames, const QString &name)
{
    const TextMap folders = personDeviceFolders(deviceFolders, deviceNames, name);
    const QStringList codes = folders.keys();
    const auto first = std::min_element(codes.cbegin(), codes.cend(), plainTextLess);
    if (first == codes.cend())
        return std::nullopt;
    return std::make_pair(*first, folders.value(*first));
}

} // namespace Halvora::SharedFolder
