#include "SharedFolderManager.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;

// A file this young may still be arriving; the next scan takes it.
constexpr qint64 kSettleMilliseconds = 5000;

} // namespace

QStringList SharedFolderManager::takeInArrivals(ScanWork &work)
{
    // Before the user has chosen how to work, nothing is taken in.
    if (!m_folderURL && !m_noFolderMode)
        return {};
    const QString downloads = downloadsFolder();
    if (downloads.isEmpty())
        return {};
    QStringList kept;
    for (const QString &item : listEntries(downloads, false)) {
        if (takeInArrival(item, work))
            kept.append(item);
    }
    return kept;
}

bool SharedFolderManager::takeInArrival(const QString &item, ScanWork &work)
{
    if (pathExtension(item) != QLatin1String("mireldb"))
        return true;
    const QString base = baseName(item);
    const std::optional<QString> found = deviceIDFromExportName(base);
    if (!found)
        return true; // not a training export: listed where it lies
    const QString code = *found;
    const QString name = collectionLabelFromExportName(base);

    const std::optional<QDateTime> modified = modificationDate(item);
    if (!modified || modified->msecsTo(now()) <= kSettleMilliseconds)
        return false;

    if (!m_deviceFolders.contains(code)) {
        if (!m_notSamePerson.contains(code)) {
            if (const auto folder = firstDeviceFolderOfPerson(name)) {
                setDeviceFolder(code, folder->second);
                setDeviceName(code, name);
                work.changed = true;
                addArrivalNote(ArrivalNote{QStringLiteral("new-") + code, ArrivalNote::Kind::newDevice, code,
                                           QStringLiteral("Neues Gerät für ") + name + QStringLiteral(" (") + code
                                               + QStringLiteral("): zu ") + name + QStringLiteral(" gelegt."),
                                           folder->second});
            }
        }
        if (!m_deviceFolders.contains(code)) {
            auto &waiting = work.newPersons[code];
            waiting = {name, waiting.second + 1};
            return false;
        }
    }

    const QString phoneFolder = m_deviceFolders.value(code);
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
    const QString target = local ? dataFolderPath() + QLatin1Char('/') + DataFolderNames::inbox + QLatin1Char('/') + name
                                 : phoneFolder + QStringLiteral("/ModellTraining/") + name;
    const QString fileName = lastComponent(item);
    const QString destination = target + QLatin1Char('/') + fileName;
    if (Files::itemExists(destination))
        return false;
    // A link in place of the person folder would carry the export out of the folder.
    if (QFileInfo(target).isSymLink() || !QDir().mkpath(target))
        return false;
    if (!Files::moveItem(item, destination))
        return false;
    work.movedNames.append(fileName);

    if (local)
        return false;
    // Arrived in the current Mac-Ordner: the moved-file notice says enough.
    if (m_folderURL && isSameFile(*m_folderURL, phoneFolder))
        return false;
    addArrivalNote(ArrivalNote{QStringLiteral("elsewhere-") + code, ArrivalNote::Kind::elsewhere, code,
                               QStringLiteral("Paket von ") + name + QStringLiteral(" liegt in „")
                                   + readablePath(phoneFolder) + QStringLiteral("“."),
                               phoneFolder});
    return false;
}

void SharedFolderManager::addArrivalNote(const ArrivalNote &note)
{
    m_arrivalNotes.removeIf([&note](const ArrivalNote &old) { return old.id == note.id; });
    m_arrivalNotes.append(note);
    emit arrivalNotesChanged();
}

std::optional<std::pair<QString, QString>> SharedFolderManager::firstDeviceFolderOfPerson(const QString &name) const
{
    // The map is ordered by device code.
    const TextMap folders = personDeviceFolders(name);
    if (folders.isEmpty())
        return std::nullopt;
    return std::make_pair(folders.firstKey(), folders.first());
}

} // namespace Halvora
