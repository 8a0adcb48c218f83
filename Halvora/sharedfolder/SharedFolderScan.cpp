#include "SharedFolderManager.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QFileInfo>

#include <algorithm>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;

bool isNewer(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a)
        return false;
    return !b || *a > *b;
}

// One stat call: a failed query gives neither size nor date.
MireldbFile mireldbFile(const QString &path)
{
    MireldbFile file;
    file.url = path;
    file.label = baseName(path);
    const QFileInfo info(path);
    if (info.exists()) {
        file.fileSizeMB = double(info.size()) / 1'000'000.0;
        const QDateTime modified = info.lastModified().toUTC();
        if (modified.isValid())
            file.modifiedAt = modified;
    }
    return file;
}

} // namespace

QStringList SharedFolderManager::packageRoots() const
{
    if (m_folderURL)
        return {*m_folderURL + QStringLiteral("/ModellTraining")};
    return {dataFolderURL() + QStringLiteral("/Eingang")};
}

void SharedFolderManager::refresh()
{
    ScanWork work;

    readDeviceReports();

    // Phones found in the current folder. A folder picked inside a subfolder of a
    // Mac-Ordner would hand its phones the wrong folder, so it is left out here.
    TextMap folders = m_deviceFolders;
    TextMap names = m_deviceNames;
    if (m_folderURL && !enclosingMacFolder(*m_folderURL)) {
        const TextMap found = scanDeviceNames(*m_folderURL);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const auto known = folders.constFind(it.key());
            const bool keep = known != folders.cend() && (*known == localOnly() || Files::itemExists(*known));
            if (!keep) {
                folders.insert(it.key(), *m_folderURL);
                work.changed = true;
            }
            names.insert(it.key(), it.value());
        }
    }

    // Phones of the other device folders only fill in names that are still missing.
    QStringList otherFolders(folders.cbegin(), folders.cend());
    otherFolders.removeDuplicates();
    for (const QString &folder : std::as_const(otherFolders)) {
        if (folder == localOnly() || (m_folderURL && folder == *m_folderURL))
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
                     [](const NewPerson &a, const NewPerson &b) { return a.name < b.name; });
    setNewPeople(people);

    if (work.movedNames.isEmpty()) {
        setMovedNote(std::nullopt);
    } else {
        setMovedNote(QStringLiteral("„") + work.movedNames.join(QStringLiteral("“, „"))
                     + QStringLiteral("“ wurde aus „Downloads“ in den Ordner des Telefons verschoben."));
    }

    setMoveNote(m_folderURL ? MoveNote::read(*m_folderURL) : std::nullopt);
    // A note left by a Mac is about this app's own move; it has served its purpose.
    if (m_folderURL && m_moveNote && m_moveNote->authors == QStringList{QStringLiteral("Mac")}) {
        MoveNote::remove(*m_folderURL);
        setMoveNote(std::nullopt);
    }

    // Packages lie in the person folders of a root, or loose in the root; nothing deeper.
    QStringList collected;
    for (const QString &root : packageRoots()) {
        sortExportsIntoPersonFolders(root);
        for (const QString &entry : listEntries(root, false)) {
            if (isDirectory(entry))
                collected += listEntries(entry, false);
            else
                collected.append(entry);
        }
    }

    QList<MireldbFile> files;
    for (const QStringList &candidates : {rootItemsExceptDeviceItems(), collected, kept}) {
        for (const QString &candidate : candidates) {
            if (pathExtension(candidate) == QLatin1String("mireldb"))
                files.append(mireldbFile(candidate));
        }
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const MireldbFile &a, const MireldbFile &b) { return isNewer(a.modifiedAt, b.modifiedAt); });
    setMireldbFiles(files);

    rebuildCollections();
    startPackageStats();
}

} // namespace Halvora
