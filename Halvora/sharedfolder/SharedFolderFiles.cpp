/*
 * Lists folders with readdir and caches the listings of one scan. FolderListings keys each listing
 * by the resolved folder path, hands it back in whatever spelling the caller used, and keeps it
 * current when items are added, moved or created through it. listEntries and listEntriesWithFacts
 * do the raw reading and turn stat results into sizes and UTC dates. The remaining helpers take
 * paths and names apart without the disk, except fileFacts and what builds on it.
 */
#include "SharedFolderFiles.h"

#include "platform/FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Halvora::SharedFolderFiles {

namespace {

bool isListed(const char *name, HiddenEntries hidden)
{
    if (name[0] != '.')
        return true;
    // "." and ".." are never listed; other dot names such as ".hidden" only when hidden entries
    // are included.
    const bool dots = name[1] == '\0' || (name[1] == '.' && name[2] == '\0');
    return !dots && hidden == HiddenEntries::include;
}

QString folderPrefix(const QString &folder)
{
    // "/a" becomes "/a/" and "/a/" stays, so entry paths never get a doubled slash.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::optional<FileFacts> factsOf(const struct stat &facts)
{
#ifdef __APPLE__
    const timespec &modified = facts.st_mtimespec;
#else
    const timespec &modified = facts.st_mtim;
#endif
    // Straight to UTC: a local-time date costs a time-zone lookup per file.
    const qint64 msecs = qint64(modified.tv_sec) * 1000 + modified.tv_nsec / 1'000'000;
    return FileFacts{qint64(facts.st_size), QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)};
}

// The last component without copying it; a scan asks this of every file it lists.
QStringView lastComponentView(QStringView path)
{
    // Trailing slashes go first, so "/a/b/" gives "b"; a name with no slash comes back whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The position of the dot before the extension in `name`; -1 when there is none.
qsizetype extensionDot(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts a hidden name, not an extension: ".hidden" has none, and
    // "a.tar.gz" has "gz".
    return dot > 0 ? dot : -1;
}

bool isHidden(const QString &path)
{
    return lastComponentView(path).startsWith(QLatin1Char('.'));
}

QString parentOf(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a"; both "/a" and a relative "a" give "/".
    return slash <= 0 ? QStringLiteral("/") : trimmed.left(slash);
}

} // namespace

QList<Entry> FolderListings::entries(const QString &folder)
{
    // One listing per folder, however it is spelled; its entries carry the spelling asked for.
    const QString key = Files::resolvedPath(folder);
    // A cached listing includes hidden entries; visibleEntries and paths filter them on each call.
    auto it = m_read.find(key);
    if (it == m_read.end())
        it = m_read.insert(key, Listing{folderPrefix(folder), listEntriesWithFacts(folder, HiddenEntries::include)});
    const QString prefix = folderPrefix(folder);
    if (it->prefix == prefix)
        return it->entries;
    QList<Entry> respelled = it->entries;
    for (Entry &entry : respelled)
        entry.path = prefix + entry.path.mid(it->prefix.size());
    return respelled;
}

QList<Entry> FolderListings::visibleEntries(const QString &folder)
{
    QList<Entry> visible = entries(folder);
    visible.removeIf([](const Entry &entry) { return isHidden(entry.path); });
    return visible;
}

QStringList FolderListings::paths(const QString &folder, HiddenEntries hidden)
{
    QStringList paths;
    for (const Entry &entry : entries(folder)) {
        if (hidden == HiddenEntries::include || !isHidden(entry.path))
            paths.append(entry.path);
    }
    return paths;
}

void FolderListings::noteAdded(const QString &path, ItemKind kind)
{
    const auto parent = m_read.find(Files::resolvedPath(parentOf(path)));
    // Only a parent that is already cached is updated; an uncached one is read fresh when first
    // asked for. The new entry's facts follow links.
    if (parent != m_read.end())
        parent->entries.append(Entry{parent->prefix + lastComponent(path), fileFacts(path), kind == ItemKind::folder});
}

bool FolderListings::move(const QString &from, const QString &to)
{
    // The source listing is looked up before the move, while the path still exists.
    const auto source = m_read.find(Files::resolvedPath(parentOf(from)));
    if (!Files::moveItem(from, to))
        return false;
    if (source != m_read.end()) {
        const QString name = lastComponent(from);
        source->entries.removeIf([&name](const Entry &entry) { return lastComponent(entry.path) == name; });
    }
    // The destination is always recorded as a file.
    noteAdded(to, ItemKind::file);
    return true;
}

bool FolderListings::makeFolder(const QString &folder)
{
    QStringList made;
    // Missing ancestors are collected outermost first; after mkpath succeeds, each one is added to
    // its parent's listing if that parent is cached.
    for (QString path = folder; path != QLatin1String("/") && !Files::itemExists(path); path = parentOf(path))
        made.prepend(path);
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &path : std::as_const(made))
        noteAdded(path, ItemKind::folder);
    return true;
}

QStringList FolderListings::foldersRead() const
{
    QStringList folders;
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it) {
        // A folder that could not be listed is looked for again by the next scan.
        if (!it->entries.isEmpty() || QFileInfo(it.key()).isDir())
            folders.append(it.key());
    }
    return folders;
}

QStringList listEntries(const QString &folder, HiddenEntries hidden)
{
    // readdir directly: a scan lists thousands of packages, and QDir builds a file info
    // for every entry that nobody asks for.
    QStringList paths;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (!dir)
        return paths;
    const QString prefix = folderPrefix(folder);
    while (const dirent *entry = ::readdir(dir)) {
        if (isListed(entry->d_name, hidden))
            paths.append(prefix + QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return paths;
}

QList<Entry> listEntriesWithFacts(const QString &folder, HiddenEntries hidden)
{
    QList<Entry> entries;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    const int fd = ::dirfd(dir);
    const QString prefix = folderPrefix(folder);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isListed(entry->d_name, hidden))
            continue;
        Entry listed{prefix + QFile::decodeName(entry->d_name), std::nullopt, false};
        struct stat facts {};
        // Facts follow symbolic links; a broken link or a failed stat leaves them absent.
        if (::fstatat(fd, entry->d_name, &facts, 0) == 0)
            listed.facts = factsOf(facts);
        if (entry->d_type == DT_DIR)
            listed.isDirectory = true;
        else if (entry->d_type == DT_UNKNOWN)
            listed.isDirectory = ::fstatat(fd, entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(facts.st_mode);
        entries.append(std::move(listed));
    }
    ::closedir(dir);
    return entries;
}

QString lastComponent(const QString &path)
{
    return lastComponentView(path).toString();
}

QString pathExtension(const QString &path)
{
    return pathExtensionView(path).toString();
}

QStringView pathExtensionView(QStringView path)
{
    const QStringView name = lastComponentView(path);
    const qsizetype dot = extensionDot(name);
    // "dir.x/file" has no extension, since only the last component is searched.
    return dot < 0 ? QStringView() : name.mid(dot + 1);
}

QString baseName(const QString &path)
{
    const QStringView name = lastComponentView(path);
    const qsizetype dot = extensionDot(name);
    return (dot < 0 ? name : name.left(dot)).toString();
}

std::optional<FileFacts> fileFacts(const QString &path)
{
    struct stat facts {};
    if (::stat(QFile::encodeName(path).constData(), &facts) != 0)
        return std::nullopt;
    return factsOf(facts);
}

std::optional<QDateTime> modificationDate(const QString &path)
{
    const std::optional<FileFacts> facts = fileFacts(path);
    // An invalid date counts as no date.
    if (!facts || !facts->modified.isValid())
        return std::nullopt;
    return facts->modified;
}

std::optional<QDateTime> modificationDate(const Entry &entry)
{
    if (!entry.facts || !entry.facts->modified.isValid())
        return std::nullopt;
    return entry.facts->modified;
}

std::optional<qint64> fileSize(const QString &path)
{
    const std::optional<FileFacts> facts = fileFacts(path);
    if (!facts)
        return std::nullopt;
    return facts->size;
}

QStringList splitAtDashes(const QString &text)
{
    // Empty pieces are dropped: "a--b-" gives "a" and "b".
    return text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

QStringView lastPiece(QStringView text)
{
    qsizetype end = text.size();
    // Trailing dashes are skipped before the last dash is searched: "a-b--" gives "b", "abc" gives
    // itself and "--" gives an empty view.
    while (end > 0 && text.at(end - 1) == QLatin1Char('-'))
        --end;
    const qsizetype dash = text.left(end).lastIndexOf(QLatin1Char('-'));
    return text.mid(dash + 1, end - dash - 1);
}

bool isNewer(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    // An absent date is never newer; a present one is newer than an absent one.
    if (!a)
        return false;
    return !b || *a > *b;
}

} // namespace Halvora::SharedFolderFiles
