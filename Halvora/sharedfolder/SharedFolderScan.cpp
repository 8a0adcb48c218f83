#include "SharedFolderManager.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "records/SharedFolderNames.h"
#include "records/TextCompare.h"
#include "sharedfolder/Collections.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <algorithm>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;
using namespace SharedFolder;

// A failed query leaves both size and date unknown.
MireldbFile mireldbFile(const QString &path, const std::optional<FileFacts> &facts)
{
    MireldbFile file;
    file.path = path;
    file.label = baseName(path);
    if (facts) {
        file.fileSizeMB = double(facts->size) / 1'000'000.0;
        if (facts->modified.isValid())
            file.modifiedAt = facts->modified;
    }
    return file;
}

bool isPackageName(const QString &path)
{
    return pathExtension(path) == QLatin1String("mireldb");
}

} // namespace

QStringList SharedFolderManager::packageRoots() const
{
    if (m_folderPath)
        return {*m_folderPath + QLatin1Char('/') + SharedFolderNames::modelTraining};
    return {dataFolderPath() + QLatin1Char('/') + DataFolderNames::inbox};
}

void SharedFolderManager::refresh()
{
    ScanWork work;

    readDeviceReports();

    // Phones found in the current folder. A folder picked inside a subfolder of a
    // Mac-Ordner would hand its phones the wrong folder, so it is left out here.
    TextMap folders = m_deviceFolders;
    TextMap names = m_deviceNames;
    if (m_folderPath && !enclosingMacFolder(*m_folderPath)) {
        const TextMap found = scanDeviceNames(*m_folderPath);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const auto known = folders.constFind(it.key());
            const bool keep = known != folders.cend() && (*known == localOnly() || Files::itemExists(*known));
            if (!keep) {
                folders.insert(it.key(), *m_folderPath);
                work.changed = true;
            }
            names.insert(it.key(), it.value());
        }
    }

    // Phones of the other device folders only fill in names that are still missing.
    QStringList otherFolders(folders.cbegin(), folders.cend());
    otherFolders.removeDuplicates();
    for (const QString &folder : std::as_const(otherFolders)) {
        if (folder == localOnly() || (m_folderPath && folder == *m_folderPath))
            continue;
        const TextMap found = scanDeviceNames(folder);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            if (!names.contains(it.key()))
                names.insert(it.key(), it.value());
        }
    }
    setDeviceFolders(folders);
    setDeviceNames(names);
    storeDeviceNames();

    const QStringList kept = takeInArrivals(work);
    if (work.changed)
        storeDeviceFolders();

    QList<NewPerson> people;
    for (auto it = work.newPersons.cbegin(); it != work.newPersons.cend(); ++it)
        people.append(NewPerson{it.key(), it.value().first, it.value().second});
    std::stable_sort(people.begin(), people.end(),
                     [](const NewPerson &a, const NewPerson &b) { return plainTextLess(a.name, b.name); });
    setNewPeople(people);

    if (work.movedNames.isEmpty()) {
        setMovedNote(std::nullopt);
    } else {
        setMovedNote(QStringLiteral("„") + work.movedNames.join(QStringLiteral("“, „"))
                     + QStringLiteral("“ wurde aus „Downloads“ in den Ordner des Telefons verschoben."));
    }

    setMoveNote(m_folderPath ? MoveNote::read(*m_folderPath) : std::nullopt);
    // A note left by a Mac is about this app's own move; it has served its purpose.
    if (m_folderPath && m_moveNote && m_moveNote->authors == QStringList{QStringLiteral("Mac")}) {
        MoveNote::remove(*m_folderPath);
        setMoveNote(std::nullopt);
    }

    // Packages lie in the person folders of a root, or loose in the root; nothing deeper.
    // Their sizes and dates come with the listings.
    QList<Entry> collected;
    for (const QString &root : packageRoots()) {
        sortExportsIntoPersonFolders(root);
        for (Entry &entry : listEntriesWithFacts(root, false)) {
            if (entry.isDirectory)
                collected += listEntriesWithFacts(entry.path, false);
            else
                collected.append(std::move(entry));
        }
    }

    QList<MireldbFile> files;
    for (const QString &item : rootItemsExceptDeviceItems()) {
        if (isPackageName(item))
            files.append(mireldbFile(item, fileFacts(item)));
    }
    for (const Entry &entry : std::as_const(collected)) {
        if (isPackageName(entry.path))
            files.append(mireldbFile(entry.path, entry.facts));
    }
    for (const QString &item : kept) {
        if (isPackageName(item))
            files.append(mireldbFile(item, fileFacts(item)));
    }
    sortNewestFirst(files);
    setMireldbFiles(files);

    rebuildCollections();
    startPackageStats();
}

} // namespace Halvora

namespace Halvora {

void SharedFolderManager::readDeviceReports()
{
    QStringList folders;
    if (m_folderPath)
        folders.append(*m_folderPath);
    for (const QString &path : std::as_const(m_deviceFolders)) {
        if (path != localOnly())
            folders.append(path);
    }
    folders.removeDuplicates();
    setDeviceReports(SharedFolder::readDeviceReports(folders));
}

QStringList SharedFolderManager::rootItemsExceptDeviceItems() const
{
    if (!m_folderPath)
        return {};
    return SharedFolder::rootItemsExceptDeviceItems(*m_folderPath);
}

void SharedFolderManager::rebuildCollections()
{
    const SharedFolder::GroupedPackages grouped = SharedFolder::groupPackages(m_mireldbFiles, dataFolderPath());
    setSingleFiles(grouped.singleFiles);
    setCollections(grouped.collections);
}

} // namespace Halvora
