/*
 * Carries out the user's folder choices for SharedFolderManager: choosing a folder, choosing no
 * folder, following a moved folder, and lifting stored folders that lie inside a Mac-Ordner up to
 * it. Each change opens a ChangeBatch, checks the path, replaces a subfolder with its Mac-Ordner,
 * updates the per-phone folders in m_deviceFolders, stores the result and then calls refresh.
 * followMove re-points device folders first and then hands on to chooseFolder, so it runs both
 * sets of steps.
 */
#include "SharedFolderManager.h"

#include "platform/FileServices.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <QDir>

#include <algorithm>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;
using namespace SharedFolder;
using FolderChange = SharedFolderManager::FolderChange;

// Only an absolute path may become a stored folder; anything else would be read against
// whatever the working folder happens to be.
bool isUsableFolderPath(const QString &folder)
{
    // A NUL character is refused as well as a relative or empty path.
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && !folder.contains(QChar(0));
}

FolderChange refused(const QString &reason)
{
    return FolderChange{FolderChange::Outcome::refused, {}, reason};
}

QString noFolderReason()
{
    return QStringLiteral("Kein Ordner gewählt.");
}

} // namespace

QString SharedFolderManager::normalizedFolderChoice(const QString &folder)
{
    // If no enclosing Mac-Ordner is found, the note is cleared so that one left from an earlier
    // choice does not linger.
    const std::optional<SubfolderFinding> finding = enclosingMacFolder(folder);
    if (!finding) {
        setCorrectionNote(std::nullopt);
        return folder;
    }
    setCorrectionNote(QStringLiteral("Du hattest „") + finding->subPath
                      + QStringLiteral("“ gewählt – das ist ein Unterordner. Verwendet wird der Mac-Ordner „")
                      + lastComponent(finding->macFolder)
                      + QStringLiteral("“ darüber, damit das iPhone die Modelle findet."));
    return finding->macFolder;
}

SharedFolderManager::FolderChange SharedFolderManager::chooseFolder(const QString &chosen)
{
    // The batch opens before the checks, so refusals also return inside it.
    ChangeBatch batch(*this);
    if (!isUsableFolderPath(chosen))
        return refused(noFolderReason());
    if (const std::optional<QString> warning = sharingFolderWarning(chosen))
        return refused(*warning);

    // Cleaned, so "Talvo/." and "Talvo/" are stored as the folder they name; links stay.
    const QString folder = normalizedFolderChoice(QDir::cleanPath(chosen));
    // isSameFile lets a link to the current folder count as the same folder, which makes the
    // outcome unchanged. In no-folder mode any folder counts as a change.
    const bool alreadyInUse = m_folderPath && !m_noFolderMode && isSameFile(*m_folderPath, folder);

    const TextMap phones = scanDeviceNames(folder);
    for (auto it = phones.cbegin(); it != phones.cend(); ++it)
        adoptDeviceFolder(it.key(), folder);
    storeDeviceFolders();

    // The folder is normalized: it is its own Mac-Ordner.
    setFolderFacts(FolderFacts{folder, !phones.isEmpty(), looksLikeMacFolder(folder, !phones.isEmpty())});
    setFolderPath(folder);
    setNoFolderMode(false);
    storeNoFolderMode();
    storeFolderPath();
    // refresh runs last, so it sees the new path and the cleared no-folder mode already stored.
    refresh();
    return FolderChange{alreadyInUse ? FolderChange::Outcome::unchanged : FolderChange::Outcome::changed, folder, {}};
}

void SharedFolderManager::adoptDeviceFolder(const QString &code, const QString &folder)
{
    // An export named without a phone gives an empty code; it names no phone to store.
    if (code.isEmpty())
        return;
    const auto current = m_deviceFolders.constFind(code);
    // The new folder is taken without comparing dates when nothing is stored for the code, when
    // the stored value is localOnly, when it is already this folder, or when the stored folder no
    // longer exists.
    if (current == m_deviceFolders.cend() || *current == localOnly() || *current == folder
        || !Files::itemExists(*current)) {
        setDeviceFolder(code, folder);
        return;
    }
    const QString old = *current;

    // The phone's device file is the best sign of where it writes now.
    const std::optional<QDateTime> newFiles = newestDeviceFileDate(code, folder, PhoneFiles::deviceFilesOnly);
    const std::optional<QDateTime> oldFiles = newestDeviceFileDate(code, old, PhoneFiles::deviceFilesOnly);
    // If either folder holds a device file of this phone, those dates alone decide. The old folder
    // stays unless the new date is the newer one.
    if (newFiles || oldFiles) {
        if (isNewer(newFiles, oldFiles))
            setDeviceFolder(code, folder);
        return;
    }

    const std::optional<QDateTime> newAny = newestDeviceFileDate(code, folder, PhoneFiles::all);
    const std::optional<QDateTime> oldAny = newestDeviceFileDate(code, old, PhoneFiles::all);
    // Other files are compared only when neither folder has a device file. If the old folder has
    // none at all, the new folder wins even when it has none either.
    if (!oldAny || isNewer(newAny, oldAny))
        setDeviceFolder(code, folder);
}

SharedFolderManager::FolderChange SharedFolderManager::chooseNoFolder()
{
    ChangeBatch batch(*this);
    const bool wasOn = m_noFolderMode;
    // m_folderPath is left as it is; only the mode changes.
    setNoFolderMode(true);
    storeNoFolderMode();
    refresh();
    return FolderChange{wasOn ? FolderChange::Outcome::unchanged : FolderChange::Outcome::changed, {}, {}};
}

std::optional<QString> SharedFolderManager::movedFolder() const
{
    if (!m_moveNote)
        return std::nullopt;
    return folderForReadablePath(m_moveNote->newPath);
}

SharedFolderManager::FolderChange SharedFolderManager::followMove(const QString &chosen)
{
    ChangeBatch batch(*this);
    if (!isUsableFolderPath(chosen))
        return refused(noFolderReason());
    if (const std::optional<QString> warning = sharingFolderWarning(chosen))
        return refused(*warning);

    const QString newFolder = normalizedFolderChoice(QDir::cleanPath(chosen));
    // Only phones whose stored folder resolves to the old folder can move, with both sides
    // resolved so links compare by their target. Each such phone moves if the scan found it in the
    // new folder, or if its name matches an author in the move note without regard to case.
    // localOnly phones stay.
    if (m_folderPath && !isSameFile(*m_folderPath, newFolder)) {
        const TextMap found = scanDeviceNames(newFolder);
        const QStringList authors = m_moveNote ? m_moveNote->authors : QStringList();
        const QString oldFolder = Files::resolvedPath(*m_folderPath);
        // The loop runs over a copy because setDeviceFolder changes m_deviceFolders.
        const TextMap folders = m_deviceFolders;
        for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
            if (it.value() == localOnly() || Files::resolvedPath(it.value()) != oldFolder)
                continue;
            const auto name = m_deviceNames.constFind(it.key());
            const bool namedAuthor = name != m_deviceNames.cend()
                && std::any_of(authors.cbegin(), authors.cend(), [&name](const QString &author) {
                       return author.compare(*name, Qt::CaseInsensitive) == 0;
                   });
            if (found.contains(it.key()) || namedAuthor)
                setDeviceFolder(it.key(), newFolder);
        }
    }
    // chooseFolder then adopts the phones found, stores the device folders, and sets the new
    // folder in use.
    return chooseFolder(newFolder);
}

QList<SharedFolderManager::SavedFolderFinding> SharedFolderManager::foldersInsideSubfolders() const
{
    QStringList candidates;
    if (m_folderPath)
        candidates.append(*m_folderPath);
    // Each stored folder is checked once, compared as an exact string, and localOnly is skipped.
    for (const QString &path : m_deviceFolders) {
        if (path != localOnly() && !candidates.contains(path))
            candidates.append(path);
    }

    QList<SavedFolderFinding> findings;
    for (const QString &candidate : std::as_const(candidates)) {
        if (const std::optional<SubfolderFinding> finding = enclosingMacFolder(candidate))
            findings.append(SavedFolderFinding{candidate, finding->macFolder, finding->subPath});
    }
    return findings;
}

SharedFolderManager::FolderChange SharedFolderManager::fixFoldersInsideSubfolders()
{
    ChangeBatch batch(*this);
    bool changed = false;
    if (m_folderPath) {
        if (const std::optional<SubfolderFinding> finding = enclosingMacFolder(*m_folderPath)) {
            setFolderPath(finding->macFolder);
            storeFolderPath();
            changed = true;
        }
    }
    // The loop runs over a copy, as in followMove. Device folders are stored even when none
    // changed, and the correction note is cleared either way.
    const TextMap folders = m_deviceFolders;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        if (it.value() == localOnly())
            continue;
        if (const std::optional<SubfolderFinding> finding = enclosingMacFolder(it.value())) {
            setDeviceFolder(it.key(), finding->macFolder);
            changed = true;
        }
    }
    storeDeviceFolders();
    setCorrectionNote(std::nullopt);
    refresh();
    return FolderChange{changed ? FolderChange::Outcome::changed : FolderChange::Outcome::unchanged,
                        m_folderPath.value_or(QString()), {}};
}

} // namespace Halvora
