#include "SharedFolderManager.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "records/SharedFolderNames.h"
#include "records/TextCompare.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;
using namespace SharedFolder;

// A file this young may still be arriving; the next scan takes it.
constexpr qint64 kSettleMilliseconds = 5000;

} // namespace

QStringList SharedFolderManager::takeInArrivals(ScanWork &work)
{
    // Before the user has chosen how to work, nothing is taken in.
    if (!m_folderPath && !m_noFolderMode)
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
                                 : phoneFolder + QLatin1Char('/') + SharedFolderNames::modelTraining + QLatin1Char('/') + name;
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
    if (m_folderPath && isSameFile(*m_folderPath, phoneFolder))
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
    const TextMap folders = personDeviceFolders(name);
    const QStringList codes = folders.keys();
    const auto first = std::min_element(codes.cbegin(), codes.cend(), plainTextLess);
    if (first == codes.cend())
        return std::nullopt;
    return std::make_pair(*first, folders.value(*first));
}

} // namespace Halvora
