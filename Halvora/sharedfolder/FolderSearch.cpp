/*
 * Searches the cloud places under a home folder for folders holding phone data. places() collects
 * iCloud Drive, each provider under Library/CloudStorage and a plain Dropbox folder, in that
 * order. run() then scans them one after another on the thread pool through Scanner, which walks
 * each place breadth-first up to maxDepth levels and maxFolders folders and does not descend below
 * a folder whose phone exchange folder holds person folders. The coroutine updates the phase only
 * after each await, and it stops before the next place once a find outside `known` has turned up.
 * The static helpers build the texts and choices the views show.
 */
#include "FolderSearch.h"

#include "platform/FileServices.h"
#include "records/SharedFolderNames.h"
#include "records/TextCompare.h"
#include "sharedfolder/MoveNote.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace Halvora {

namespace {

// Place names shown to the user; kDropbox also decides whether a provider already listed under
// CloudStorage covers the home Dropbox folder, by exact name.
const auto kICloudDrive = QStringLiteral("iCloud Drive");
const auto kDropbox = QStringLiteral("Dropbox");

QString child(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Decomposes to form D, which splits an accented letter into its base letter plus combining marks,
// then drops every mark, so "José" becomes "Jose" and compares equal to "jose" in sameName.
QString withoutMarks(const QString &text)
{
    QString stripped;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    stripped.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        stripped.append(c);
    }
    return stripped;
}

// The part of the search that runs on the thread pool. It holds copies only, so it can
// outlive the FolderSearch that started it.
class Scanner {
public:
    Scanner(QString home, std::shared_ptr<const FolderLister> lister)
        : m_home(std::move(home))
        , m_lister(std::move(lister))
    {
    }

    // The order here is the search order: iCloud Drive first, then the providers sorted by entry
    // name, then the home Dropbox folder. start() shows the first place's name.
    QList<FolderSearch::Place> places() const
    {
        QList<FolderSearch::Place> places;
        const QString iCloudRoot = child(m_home, QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs"));
        if (QFileInfo::exists(iCloudRoot))
            places.append({kICloudDrive, iCloudRoot, true});

        // When CloudStorage can't be listed, no provider places are added and the search goes on
        // with the others.
        if (const auto providers = m_lister->list(child(m_home, QStringLiteral("Library/CloudStorage")))) {
            QStringList roots;
            for (const FolderEntry &entry : *providers)
                roots.append(entry.path);
            // Sorting by the last component makes the provider order independent of the order in
            // which the lister returns entries.
            std::stable_sort(roots.begin(), roots.end(), [](const QString &a, const QString &b) {
                return plainTextLess(SharedFolderFiles::lastComponent(a), SharedFolderFiles::lastComponent(b));
            });
            for (const QString &root : roots) {
                const QString entryName = SharedFolderFiles::lastComponent(root);
                const QStringList pieces = SharedFolderFiles::splitAtDashes(entryName);
                // The shown name is the first piece splitAtDashes yields, or the whole entry name
                // when it yields none.
                places.append({pieces.isEmpty() ? entryName : pieces.first(), root, false});
            }
        }

        const QString dropbox = child(m_home, kDropbox);
        const QFileInfo dropboxInfo(dropbox);
        // Often a link to the provider folder listed above; one place is enough.
        const bool isLink = dropboxInfo.isSymLink();
        const bool listed = std::any_of(places.cbegin(), places.cend(),
                                        [](const FolderSearch::Place &place) { return place.name == kDropbox; });
        // Added only when it is a real directory, not a link, and no provider place already bears
        // the name "Dropbox".
        if (!isLink && !listed && dropboxInfo.isDir())
            places.append({kDropbox, dropbox, false});
        return places;
    }

    // Only directory entries count as persons. A missing or unlistable exchange folder gives an
    // empty list, which scan reads as no phone data in this folder.
    QStringList personNames(const QString &folder) const
    {
        QStringList names;
        const auto entries = m_lister->list(child(folder, SharedFolderNames::phoneExchange));
        if (!entries)
            return names;
        for (const FolderEntry &entry : *entries) {
            if (entry.isDirectory)
                names.append(SharedFolderFiles::lastComponent(entry.path));
        }
        sortPlainText(names);
        return names;
    }

    std::optional<QList<PhoneFolder>> scan(const FolderSearch::Place &place) const
    {
        // Listing the root doubles as the permission check.
        if (!m_lister->list(place.root))
            return std::nullopt;

        QList<PhoneFolder> found;
        QStringList level{place.root};
        // examined counts folders over all depths together: with maxFolders 4000, the 4001st
        // folder ends the scan, and what was found so far still counts as a normal result, not as
        // denied.
        int examined = 0;
        // depth runs from 0 to maxDepth inclusive, so with maxDepth 4 the root and four levels
        // below it are examined, but children are gathered only while depth is below 4.
        for (int depth = 0; depth <= FolderSearch::maxDepth; ++depth) {
            QStringList nextLevel;
            for (const QString &folder : std::as_const(level)) {
                if (++examined > FolderSearch::maxFolders)
                    return found;

                const QStringList names = personNames(folder);
                // A folder with person names is never descended into, whether it becomes a find or
                // all its persons have moved away.
                if (!names.isEmpty()) {
                    if (!allMovedAway(folder, names)) {
                        found.append({folder, names, SharedFolder::readablePath(folder, m_home),
                                      FolderSearch::generalPlace(folder, depth, place)});
                    }
                    continue;
                }
                if (depth < FolderSearch::maxDepth)
                    nextLevel += children(folder);
                // Only at the iCloud root are the synced Desktop and Documents added, and only
                // when they resolve to folders.
                if (depth == 0 && place.isICloud)
                    addSyncedFolders(folder, nextLevel);
            }
            // Sorting each level keeps finds within one depth in path order, which run() relies on
            // for the order of Result::found.
            sortPlainText(nextLevel);
            level = nextLevel;
            if (level.isEmpty())
                break;
        }
        return found;
    }

private:
    // Packages and folders whose lower-cased name is in skippedFolderNames are never entered.
    // Links are not directories to the lister, so they aren't followed either; addSyncedFolders
    // covers Desktop and Documents.
    QStringList children(const QString &folder) const
    {
        QStringList folders;
        const auto entries = m_lister->list(folder);
        if (!entries)
            return folders;
        const QSet<QString> &skipped = FolderSearch::skippedFolderNames();
        for (const FolderEntry &entry : *entries) {
            if (!entry.isDirectory || entry.isPackage)
                continue;
            if (skipped.contains(SharedFolderFiles::lastComponent(entry.path).toLower()))
                continue;
            folders.append(entry.path);
        }
        return folders;
    }

    // Desktop and Documents synced to iCloud Drive may show up there as links; enter
    // them all the same.
    static void addSyncedFolders(const QString &root, QStringList &nextLevel)
    {
        for (const auto *name : {"Desktop", "Documents"}) {
            // Both the candidate and the entries already listed are resolved before they are
            // compared, so a synced folder that children() already added is not added a second
            // time.
            const QString resolved = Files::resolvedPath(child(root, QLatin1String(name)));
            if (!QFileInfo(resolved).isDir())
                continue;
            const bool present = std::any_of(nextLevel.cbegin(), nextLevel.cend(), [&](const QString &entry) {
                return Files::resolvedPath(entry) == resolved;
            });
            if (!present)
                nextLevel.append(resolved);
        }
    }

    // Every person of the folder is named in its move note.
    static bool allMovedAway(const QString &folder, const QStringList &names)
    {
        // No note, or a note without authors, keeps the folder as a find. Otherwise every person
        // name needs a matching author under sameName: for persons Anna and Ben with a note naming
        // only Anna, the folder is still found.
        const std::optional<MoveNote::Content> note = MoveNote::read(folder);
        if (!note || note->authors.isEmpty())
            return false;
        return std::all_of(names.cbegin(), names.cend(), [&](const QString &name) {
            return std::any_of(note->authors.cbegin(), note->authors.cend(),
                               [&](const QString &author) { return FolderSearch::sameName(name, author); });
        });
    }

    QString m_home;
    std::shared_ptr<const FolderLister> m_lister;
};

} // namespace

// Uses the user's home folder and, through the null lister, the local disk.
FolderSearch::FolderSearch(QObject *parent)
    : FolderSearch(QDir::homePath(), nullptr, parent)
{
}

FolderSearch::FolderSearch(const QString &home, std::shared_ptr<const FolderLister> lister, QObject *parent)
    : QObject(parent)
    , m_home(home)
    , m_lister(lister ? std::move(lister) : localFolderLister())
{
}

FolderSearch::~FolderSearch() = default;

void FolderSearch::setPhase(const Phase &phase)
{
    // An unchanged phase emits nothing, so setting searching for the same place again doesn't
    // notify the views.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void FolderSearch::start(const QStringList &known)
{
    // A start while searching is ignored; a start after done begins a fresh search and replaces
    // the result.
    if (m_phase.isSearching())
        return;
    QList<Place> list = places();
    // Switches to searching before run() is called, so the views show a place at once; with no
    // place at all the shown name falls back to "iCloud Drive", and the loop in run() never runs,
    // so the result has nothing searched and nothing denied.
    setPhase(Phase::searching(list.isEmpty() ? kICloudDrive : list.first().name));
    // Runs on by itself; it checks that this object still exists after every wait.
    run(std::move(list), known);
}

QCoro::Task<void> FolderSearch::run(QList<Place> places, QStringList known)
{
    // The QPointer turns null if this object is destroyed during a scan; it is checked right after
    // the await, before members are touched again.
    const QPointer<FolderSearch> self(this);
    // The lambda gets its own copy of the scanner, so the pool thread works on its own home path
    // and its own pointer to the lister.
    const Scanner scanner(m_home, m_lister);
    Result result;
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (i > 0) {
            // Before each later place, any find outside `known` ends the search. For example, if
            // iCloud Drive only gave a folder already in `known`, the providers are searched too;
            // a new folder in iCloud Drive stops the search there.
            const bool fresh = std::any_of(result.found.cbegin(), result.found.cend(),
                                           [&](const PhoneFolder &folder) { return !isKnown(folder.path, known); });
            if (fresh)
                break;
        }
        const QString name = places.at(i).name;
        setPhase(Phase::searching(name));
        // g++ 12 destroys a lambda's captures twice when the lambda is built inside the
        // co_await expression, so the future gets a name of its own first.
        QFuture<std::optional<QList<PhoneFolder>>> scanning =
            QtConcurrent::run([scanner, place = places.at(i)] { return scanner.scan(place); });
        const ScanOutcome outcome = ScanOutcome::fromScan(co_await scanning);
        if (!self)
            co_return;
        // A denied place doesn't count as searched, and only the name of the first denied place is
        // kept.
        if (outcome.denied) {
            if (!result.denied)
                result.denied = name;
        } else {
            result.searched.append(name);
            result.found += outcome.found;
        }
    }
    setPhase(Phase::done(result));
}

// isSameFile compares with links resolved, so a `current` given through a link still removes its
// own find.
QList<PhoneFolder> FolderSearch::otherFolders(const std::optional<QString> &current) const
{
    if (!m_phase.isDone())
        return {};
    if (!current)
        return m_phase.result.found;
    QList<PhoneFolder> others;
    for (const PhoneFolder &folder : m_phase.result.found) {
        if (!SharedFolder::isSameFile(folder.path, *current))
            others.append(folder);
    }
    return others;
}

QList<FolderSearch::Place> FolderSearch::places() const
{
    return Scanner(m_home, m_lister).places();
}

std::optional<QList<PhoneFolder>> FolderSearch::scan(const Place &place) const
{
    return Scanner(m_home, m_lister).scan(place);
}

QStringList FolderSearch::personNames(const QString &folder) const
{
    return Scanner(m_home, m_lister).personNames(folder);
}

// Depth 0 means the phone exchange folder lies right in the place's root. Depth 1 counts only for
// Desktop or Documents directly in iCloud Drive. Every other folder gets no general place.
std::optional<PhoneFolder::GeneralPlace> FolderSearch::generalPlace(const QString &folder, int depth, const Place &place)
{
    if (depth == 0) {
        const QString top = QStringLiteral("ganz oben in ") + place.name;
        return PhoneFolder::GeneralPlace{top, top};
    }
    if (depth != 1 || !place.isICloud)
        return std::nullopt;
    const QString name = SharedFolderFiles::lastComponent(folder);
    if (name == QLatin1String("Desktop"))
        return PhoneFolder::GeneralPlace{QStringLiteral("direkt auf dem Schreibtisch"),
                                         QStringLiteral("direkt auf den Schreibtisch")};
    if (name == QLatin1String("Documents"))
        return PhoneFolder::GeneralPlace{QStringLiteral("direkt in Dokumente"), QStringLiteral("direkt in Dokumente")};
    return std::nullopt;
}

QString FolderSearch::joinedNames(const QStringList &names)
{
    if (names.isEmpty())
        return kICloudDrive;
    if (names.size() == 1)
        return names.first();
    // For ["A", "B", "C"] the first two are joined with ", " and the last is added with " und ",
    // giving "A, B und C".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + names.last();
}

const QSet<QString> &FolderSearch::skippedFolderNames()
{
    static const QSet<QString> names{
        QStringLiteral("modelltraining"),   QStringLiteral("whispermodelle"), QStringLiteral("telefonaustausch"),
        QStringLiteral("fingerabdruecke"), QStringLiteral("backups"),        QStringLiteral("archiv"),
    };
    return names;
}

// Compares each known path with isSameFile, so a link and its target count as the same folder.
bool FolderSearch::isKnown(const QString &folder, const QStringList &known)
{
    return std::any_of(known.cbegin(), known.cend(),
                       [&](const QString &path) { return SharedFolder::isSameFile(folder, path); });
}

bool FolderSearch::sameName(const QString &a, const QString &b)
{
    return equalIgnoringCase(withoutMarks(a), withoutMarks(b));
}

// Unlike otherFolders, this compares paths as exact strings, without resolving links.
qsizetype FolderSearch::chosenIndex(const QList<PhoneFolder> &folders, const std::optional<QString> &selection)
{
    if (folders.isEmpty())
        return -1;
    if (selection) {
        for (qsizetype i = 0; i < folders.size(); ++i) {
            if (folders.at(i).path == *selection)
                return i;
        }
    }
    return 0;
}

QString FolderSearch::searchedSentence(const Result &result)
{
    // An empty searched list, including one where a place was denied, gives the no-cloud-folder
    // sentence instead of naming places.
    if (result.searched.isEmpty())
        return QStringLiteral("Auf diesem Mac wurde kein Cloud-Ordner gefunden.");
    return QStringLiteral("Gesucht in ") + joinedNames(result.searched) + QLatin1Char('.');
}

// Only the macOS build gives a hint; every other platform gives none.
std::optional<QString> FolderSearch::permissionHint()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("macOS fragt beim Suchen, ob Talvo in iCloud Drive nachsehen darf.");
#else
    return std::nullopt;
#endif
}

} // namespace Halvora
