/*
 * Tidies the shared folder from older layouts into "WhisperModelle/<Person>" folders.
 * tidySharedFolder first runs mergeOldPersonFolders, which moves the visible items of each
 * "<models> <Person>" folder into the person folder and sends an old folder with no visible
 * entries left to the Trash. It then moves loose model items and practice-sentence files whose
 * names split into a name and a version into the matching person folder. An item whose destination
 * already exists stays where it is. Moves that fail are skipped without an error, and progress
 * lines go to the optional log.
 */
#include "ModelFolders.h"

#include "ModelFolderListing.h"
#include "SharedFolderNames.h"
#include "TextCompare.h"
#include "platform/FileServices.h"

#include <QFileInfo>

namespace Halvora::ModelFolders {

using namespace detail;

namespace {

const QString oldFolderPrefix = SharedFolderNames::models + QLatin1Char(' ');
const QString loosePrefix = QStringLiteral("WhisperModell-");
const QString practicePrefix = QStringLiteral("NeueSaetze-");
const QString practiceSuffix = QStringLiteral(".json");
const QString arrow = QStringLiteral(" \u2192 ");

void send(const ShellRunner::LineSink &log, const QString &line)
{
    if (log)
        log(line);
}

// A name part that matches a known person case-insensitively takes that person's spelling; the
// first match in list order wins, e.g. "ilse" becomes "Ilse". An unknown name part is used as it
// is.
QString personFor(const QString &namePart, const QStringList &knownPersons)
{
    for (const QString &known : knownPersons) {
        if (equalIgnoringCase(known, namePart))
            return known;
    }
    return namePart;
}

// Moves `path` into the person's folder under `newName`, unless something of that name is
// there already. Returns the person folder on success.
std::optional<QString> moveIntoPersonFolder(const QString &sharedFolder, const QString &person,
                                            const QString &path, const QString &newName)
{
    // personModelFolder may create the folder, so a person folder can exist afterwards even when
    // the move below is refused or fails.
    const std::optional<QString> target = personModelFolder(sharedFolder, person);
    if (!target)
        return std::nullopt;
    const QString destination = childPath(*target, newName);
    // Any existing item of that name stops the move, so nothing is replaced.
    if (Files::itemExists(destination))
        return std::nullopt;
    if (!Files::moveItem(path, destination))
        return std::nullopt;
    return target;
}

} // namespace

void mergeOldPersonFolders(const QString &sharedFolder, const ShellRunner::LineSink &log)
{
    for (const QString &entry : listNames(sharedFolder, HiddenEntries::include)) {
        if (!entry.startsWith(oldFolderPrefix))
            continue;
        const QString oldFolder = childPath(sharedFolder, entry);
        if (!Files::isRealFolder(oldFolder))
            continue;
        // Whatever follows the prefix is taken as the person; an entry that is only the prefix
        // gives an empty name and is skipped.
        const QString person = entry.mid(oldFolderPrefix.size());
        if (person.isEmpty())
            continue;
        const std::optional<QString> target = personModelFolder(sharedFolder, person);
        if (!target)
            continue;

        // A name clash leaves the old item where it is: nothing is overwritten or merged.
        for (const QString &item : listNames(oldFolder, HiddenEntries::skip)) {
            const QString destination = childPath(*target, item);
            if (!Files::itemExists(destination))
                Files::moveItem(childPath(oldFolder, item), destination);
        }

        // The folder is listed again after the moves, so visible items left behind by a name clash
        // or a failed move keep the old folder in place.
        if (!listNames(oldFolder, HiddenEntries::skip).isEmpty())
            continue;
        // Only hidden leftovers remain; the Trash keeps them recoverable.
        Files::moveToTrash(oldFolder);
        send(log, QStringLiteral("Modellordner einsortiert: ") + entry + arrow
                      + SharedFolderNames::models + QLatin1Char('/') + QFileInfo(*target).fileName());
    }
}

void tidySharedFolder(const QString &sharedFolder, const QStringList &knownPersons,
                      const ShellRunner::LineSink &log)
{
    // Merging runs first, and the listing below is taken afterwards, so it only sees what the
    // merge left in the shared folder.
    mergeOldPersonFolders(sharedFolder, log);

    for (const QString &entry : listNames(sharedFolder, HiddenEntries::include)) {
        const QString path = childPath(sharedFolder, entry);
        if (entry.startsWith(loosePrefix)) {
            // For example, "WhisperModell-Ilse-V3" gives "Ilse-V3", which splits to ("Ilse", 3)
            // and moves in as "Ilse-V3", without the prefix.
            const QString rest = entry.mid(loosePrefix.size());
            const std::optional<NameVersion> split = splitNameVersion(rest);
            if (!split)
                continue;
            const std::optional<QString> target =
                moveIntoPersonFolder(sharedFolder, personFor(split->name, knownPersons), path, rest);
            if (target) {
                send(log, QStringLiteral("Altes Modell einsortiert: ") + entry + arrow
                              + QFileInfo(*target).fileName());
            }
        } else if (entry.startsWith(practicePrefix) && entry.endsWith(practiceSuffix)
                   && entry.size() >= practicePrefix.size() + practiceSuffix.size()) {
            // The length test above keeps the prefix and suffix from overlapping, so this length
            // is never negative. For example, "NeueSaetze-Ilse-V2.json" gives the stem "Ilse-V2".
            const QString stem = entry.mid(practicePrefix.size(),
                                           entry.size() - practicePrefix.size() - practiceSuffix.size());
            const std::optional<NameVersion> split = splitNameVersion(stem);
            if (!split)
                continue;
            // A practice file keeps its full name in the person folder, and no log line is sent
            // for it.
            moveIntoPersonFolder(sharedFolder, personFor(split->name, knownPersons), path, entry);
        }
    }
}

} // namespace Halvora::ModelFolders
