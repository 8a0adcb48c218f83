/*
 * Keeps work folders, backups and models in a shared folder from piling up. Model names of the
 * form handled by ModelFolders::splitNameVersion are grouped by their person part, with letter
 * case ignored, and sorted by version, highest first. Entries beyond the first `keep` of each
 * group go to the Trash or, for backups, are deleted. A backup is copied under a hidden staging
 * name and swapped in by replaceWithStaged, so an older copy is dropped only after the new one is
 * in place. Every result and failure goes to the optional log sink, never to the caller.
 */
#include "Housekeeping.h"

#include "ItemNames.h"
#include "Leftovers.h"
#include "platform/FileServices.h"
#include "records/ModelFolders.h"
#include "records/TextCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Halvora::Housekeeping {

namespace {

// backupModel needs strictly more than this: with exactly 3'000'000'000 bytes free, no copy is
// made.
constexpr qint64 backupMinimumFreeBytes = 3'000'000'000;

QStringList listAll(const QString &folder)
{
    // Hidden and system entries are included, and the list is sorted by name, so stable sorts by
    // version keep equal versions in name order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

qint64 versionOf(const QString &name)
{
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(name);
    // A name without a version sorts as 0, so descending sorts put it last.
    return split ? split->version : 0;
}

void log(const LogSink &sink, const QString &line)
{
    // An empty sink is allowed; the line is then dropped.
    if (sink)
        sink(line);
}

// Groups in order of first appearance; an item joins the first group whose first member's
// key equals its own apart from letter case.
template<typename T, typename Key>
QList<QList<T>> groupIgnoringCase(const QList<T> &items, Key key)
{
    QList<QList<T>> groups;
    for (const T &item : items) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const QList<T> &candidates) {
            // Compares with the first member's key only, e.g. "Anna-V2", "anna-V1", "Ben-V1" gives
            // [[Anna-V2, anna-V1], [Ben-V1]]. Each item scans the groups linearly.
            return equalIgnoringCase(key(candidates.first()), key(item));
        });
        if (group != groups.end())
            group->append(item);
        else
            groups.append(QList<T>{item});
    }
    return groups;
}

qsizetype characterCount(const QString &text)
{
    // Counts grapheme clusters, not UTF-16 units: "e" plus a combining accent counts as 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary after the start closes one cluster, and -1 at the end stops the loop; empty
    // text gives 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

// --- Work folders ---

void pruneWorkFolders(const QString &workRoot, int keep, const QString &currentModel, const LogSink &sink)
{
    // A negative `keep` acts as 0, so every versioned folder but `currentModel` is a candidate.
    keep = std::max(keep, 0);
    if (!QFileInfo(workRoot).isDir())
        return;

    QStringList candidates;
    for (const QString &name : listAll(workRoot)) {
        // Only names that split reach `person` below, so its dereference of the split always has a
        // value.
        if (name.startsWith(QLatin1Char('.')) || !ModelFolders::splitNameVersion(name))
            continue;
        if (Files::isRealFolder(workRoot + QLatin1Char('/') + name))
            candidates.append(name);
    }

    const auto person = [](const QString &name) { return ModelFolders::splitNameVersion(name)->name; };
    int trashed = 0;
    for (QStringList group : groupIgnoringCase(candidates, person)) {
        // Highest version first; e.g. keep 2 and versions V5, V4, V3, V1 leaves V3 and V1 to
        // trash.
        std::stable_sort(group.begin(), group.end(),
                         [](const QString &a, const QString &b) { return versionOf(a) > versionOf(b); });
        for (qsizetype i = keep; i < group.size(); ++i) {
            const QString &name = group.at(i);
            // The running model's folder is spared by exact, case-sensitive match.
            if (name == currentModel)
                continue;
            // A name that fails the safe-name check is silently skipped, not trashed.
            const std::optional<QString> folder = ItemNames::safeChildPath(workRoot, name);
            if (!folder)
                continue;
            if (Files::moveToTrash(*folder)) {
                ++trashed;
                log(sink, QStringLiteral("Alten Arbeitsordner in den Papierkorb gelegt: ") + name);
            } else {
                log(sink, QStringLiteral("Alter Arbeitsordner konnte nicht in den Papierkorb: ") + name);
            }
        }
    }
    if (trashed > 0) {
        // The summary appears only when something was trashed; each failure was already logged on
        // its own.
        log(sink, QString::number(trashed) + QStringLiteral(" alte Arbeitsordner aufgeräumt (pro Person bleiben die ")
                      + QString::number(keep) + QStringLiteral(" neuesten)."));
    }
}

// --- Backups ---

qint64 availableCapacity(const QString &path)
{
    const QStorageInfo storage(path);
    // An invalid or missing path gives 0, which backupModel treats as too little space.
    if (!storage.isValid())
        return 0;
    return std::max<qint64>(storage.bytesAvailable(), 0);
}

namespace {

// Puts the complete copy at `staged` in place of whatever is at `target`; the old item is
// set aside first, under its own name inside the `aside` folder as a placing does, and only
// removed once the new one is in place. False (old item back in place) when a rename fails.
bool replaceWithStaged(const QString &staged, const QString &target, const QString &aside)
{
    const bool hadOld = Files::itemExists(target);
    const QString old = aside + QLatin1Char('/') + QFileInfo(target).fileName();
    if (hadOld) {
        // A stale aside folder from an earlier attempt is removed before it is reused.
        Files::removeTree(aside);
        if (!Files::makeFolder(aside) || !Files::moveItem(target, old)) {
            // rmdir removes the aside folder only if it is empty, so an old item already moved in
            // stays there.
            QDir().rmdir(aside);
            return false;
        }
    }
    if (!Files::moveItem(staged, target)) {
        // When moving the old item back fails, it stays inside `aside`, where Leftovers::clear
        // settles it later.
        if (hadOld && Files::moveItem(old, target))
            QDir().rmdir(aside);
        return false;
    }
    // The old copy is deleted only now, with the new one already at `target`.
    if (hadOld)
        Files::removeTree(aside);
    return true;
}

} // namespace

void backupModel(const QString &backupRoot, const QString &modelFolder, const QString &modelName, int keep,
                 qint64 availableBytes, const LogSink &sink)
{
    keep = std::max(keep, 0);
    if (availableBytes <= backupMinimumFreeBytes) {
        // Integer division: 2'500'000'000 bytes are reported as "2 GB"; negative values show as 0.
        log(sink, QStringLiteral("Keine Sicherungskopie angelegt: nur noch ")
                      + QString::number(std::max<qint64>(availableBytes, 0) / 1'000'000'000)
                      + QStringLiteral(" GB frei."));
        return;
    }

    const QString personFolder =
        backupRoot + QLatin1Char('/') + ModelFolders::sanitizedName(ItemNames::personOfModel(modelName));
    // A model name that can't be a single folder name inside the person folder stops the backup
    // before anything is created.
    const std::optional<QString> target = ItemNames::safeChildPath(personFolder, modelName);
    if (!target) {
        log(sink, QStringLiteral("Sicherungskopie nicht möglich: ") + ItemNames::unsafeNameText(modelName));
        return;
    }

    // The copy is made under a hidden name, so a half copy never looks like a backup.
    const QString staged = personFolder + QLatin1Char('/') + Leftovers::temporaryName(modelName, Leftovers::backingUp);
    const QString aside = personFolder + QLatin1Char('/') + Leftovers::temporaryName(modelName, Leftovers::settingAside);
    QString error;
    bool done = Files::makeFolder(personFolder, &error);
    if (done) {
        // What interrupted backups left, of this model or any other.
        Leftovers::clear(personFolder);
        // Clearing runs before the copy, so a stale staged folder of this model can't collide with
        // the new one.
        done = Files::copyItem(modelFolder, staged, &error);
    }
    if (done && !replaceWithStaged(staged, *target, aside)) {
        // replaceWithStaged gives no error text, so one is written here.
        done = false;
        error = QStringLiteral("Die Kopie konnte nicht an ihren Platz „%1“ gelegt werden.").arg(*target);
    }
    if (!done) {
        // Any failure removes the partial or unplaced staged copy.
        Files::removeTree(staged);
        log(sink, QStringLiteral("Sicherungskopie nicht möglich: ") + error);
        return;
    }
    log(sink, QStringLiteral("Sicherungskopie angelegt: ") + *target);

    QStringList backups;
    for (const QString &name : listAll(personFolder)) {
        if (ModelFolders::splitNameVersion(name))
            backups.append(name);
    }
    // Same ordering as the work folders: highest version first, name order on ties.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const QString &a, const QString &b) { return versionOf(a) > versionOf(b); });
    // `keep` here counts the person's backup entries that split into name and version.
    for (qsizetype i = keep; i < backups.size(); ++i) {
        const QString &name = backups.at(i);
        // The copy just made stays, even when older ones outrank it.
        if (name == modelName)
            continue;
        const std::optional<QString> old = ItemNames::safeChildPath(personFolder, name);
        if (!old)
            continue;
        // Backups are deleted outright, not moved to the Trash.
        Files::removeTree(*old);
        log(sink, QStringLiteral("Alte Sicherungskopie entfernt: ") + name);
    }
}

// --- Models in a shared folder ---

void pruneSharedFolderModels(const QString &sharedFolder, int keep, const LogSink &sink, const QStringList &placedNow)
{
    using ModelFolders::Model;
    keep = std::max(keep, 0);

    QList<Model> models = ModelFolders::findModels(sharedFolder);
    // Stable sort by person-name length in grapheme clusters, longest first; groups are then
    // formed and handled in that order.
    std::stable_sort(models.begin(), models.end(), [](const Model &a, const Model &b) {
        return characterCount(a.person) > characterCount(b.person);
    });

    QStringList placed;
    // Standardised so the comparison matches the standardised model paths below.
    for (const QString &folder : placedNow)
        placed.append(Files::standardizedPath(folder));

    for (QList<Model> group : groupIgnoringCase(models, [](const Model &model) { return model.person; })) {
        // Version decides first; among equal versions the later date comes first.
        std::stable_sort(group.begin(), group.end(), [](const Model &a, const Model &b) {
            const qint64 va = versionOf(a.name);
            const qint64 vb = versionOf(b.name);
            if (va != vb)
                return va > vb;
            return a.date > b.date;
        });

        // `isNewestOfSize` runs parallel to `group`: the first model of each readable size is
        // marked. E.g. V5 small, V4 medium, V3 small, V2 unreadable gives true, true, false,
        // false; with keep 1, V4 stays and V3 and V2 go. A model without a readable size is never
        // marked.
        QList<ModelSize> sizesSeen;
        QList<bool> isNewestOfSize;
        for (const Model &model : group) {
            const std::optional<ModelSize> size = modelSizeFromConfig(model.path);
            const bool first = size && !sizesSeen.contains(*size);
            if (first)
                sizesSeen.append(*size);
            isNewestOfSize.append(first);
        }

        for (qsizetype i = keep; i < group.size(); ++i) {
            const Model &model = group.at(i);
            if (isNewestOfSize.at(i) || placed.contains(Files::standardizedPath(model.path)))
                continue;
            // A model whose name or location fails these checks is left alone.
            if (!ItemNames::isSafeName(model.name) || !ItemNames::isDirectChild(model.path, model.container))
                continue;
            if (!Files::moveToTrash(model.path)) {
                log(sink, QStringLiteral("Altes Modell konnte nicht in den Papierkorb: ") + model.name);
                // When the model can't go to the Trash, its practice file stays too.
                continue;
            }
            log(sink, QStringLiteral("Altes Modell in den Papierkorb gelegt: ") + model.name);
            // The practice file sits beside the model as "NeueSaetze-<name>.json"; whether
            // trashing it succeeds is ignored.
            const QString practice = model.container + QStringLiteral("/NeueSaetze-") + model.name + QStringLiteral(".json");
            if (Files::itemExists(practice))
                Files::moveToTrash(practice);
        }
    }
}

} // namespace Halvora::Housekeeping
