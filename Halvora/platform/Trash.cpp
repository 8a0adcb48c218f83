#include "Trash.h"

#include "FileServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Halvora::Files {

namespace {

int createExclusively(const char *path)
{
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

std::atomic<NoteCreation> g_noteCreation{&createExclusively};

// "<name>", then "<name>-0001" … "<name>-0999": a Trash full of one name fails in bounded time.
constexpr int kNamesTried = 1000;
const char *const kLongestSuffix = "-0000.trashinfo";

QString trashedName(const QString &name, int attempt)
{
    if (attempt == 0)
        return name;
    return name + QStringLiteral("-%1").arg(attempt, 4, 10, QLatin1Char('0'));
}

struct TrashFolder {
    QString folder;
    // The top of the volume of a Trash there, whose notes record paths relative to it;
    // empty for the home Trash, whose notes record absolute paths.
    QString top;
};

// Makes the last step of `folder` only, or takes a folder (or a link to one) that is there.
bool madeOrFound(const QString &folder)
{
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

// For an item on another volume than the home folder "<top>/.Trash/<uid>" (below a real
// ".Trash" with the sticky bit), else "<top>/.Trash-<uid>"; otherwise, and when neither can
// be made, the home Trash. No folder when there is none.
TrashFolder trashFor(const QString &item)
{
    const QStorageInfo volume(item);
    if (volume != QStorageInfo(QDir::home())) {
        const QString top = volume.rootPath();
        const QString uid = QString::number(::getuid());
        const QString shared = QDir(top).filePath(QStringLiteral(".Trash"));
        struct stat info {};
        if (::lstat(QFile::encodeName(shared).constData(), &info) == 0 && S_ISDIR(info.st_mode)
            && (info.st_mode & S_ISVTX) && madeOrFound(shared + QLatin1Char('/') + uid)) {
            return {shared + QLatin1Char('/') + uid, top};
        }
        const QString own = QDir(top).filePath(QStringLiteral(".Trash-") + uid);
        if (madeOrFound(own))
            return {own, top};
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!QDir::isAbsolutePath(data))
        return {};
    QDir().mkpath(data);
    const QString home = QDir::cleanPath(data + QStringLiteral("/Trash"));
    return madeOrFound(home) ? TrashFolder{home, {}} : TrashFolder{};
}

bool mayWriteIn(const QString &folder)
{
    return isRealFolder(folder)
        && ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The Trash must have "files" and "info" as real folders we may write in, and room in
// "info" for the note of the longest name tried.
bool takesItem(const QString &trash, const QString &name)
{
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    if (!isRealFolder(trash) || !madeOrFound(files) || !madeOrFound(info) || !mayWriteIn(files) || !mayWriteIn(info))
        return false;
    const long nameMax = ::pathconf(QFile::encodeName(info).constData(), _PC_NAME_MAX);
    const qsizetype longest = QFile::encodeName(name).size() + qsizetype(qstrlen(kLongestSuffix));
    return longest <= (nameMax > 0 ? nameMax : NAME_MAX);
}

// The note's contents: where the item came from, percent-encoded, relative to the top of a
// volume's Trash and absolute for the home Trash, and when it was trashed, in local time.
QByteArray noteContents(const QString &recorded, const QString &top)
{
    QString origin = recorded;
    const QString topFolder = top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/');
    if (!top.isEmpty() && recorded.startsWith(topFolder))
        origin = recorded.mid(topFolder.size());
    return "[Trash Info]\nPath=" + QFile::encodeName(origin).toPercentEncoding("/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
}

// Creates the note exclusively. One without its item in "files" is what a move killed
// before its rename leaves: that name is free, and the stale note is replaced. -1 with
// errno set when none is made, EEXIST when the name is taken.
int createNote(const QByteArray &note, const QString &trashed)
{
    const NoteCreation create = g_noteCreation.load();
    const int fd = create(note.constData());
    if (fd >= 0 || errno != EEXIST || itemExists(trashed))
        return fd;
    if (::unlink(note.constData()) != 0) {
        errno = EEXIST;
        return -1;
    }
    return create(note.constData());
}

// Writes the note open at `fd` and closes it.
bool writeNote(int fd, const QByteArray &contents)
{
    QFile note;
    if (!note.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const bool written = note.write(contents) == contents.size() && note.flush();
    note.close();
    return written;
}

// Removes the note we made, and not one another program put at its name meanwhile.
void removeNote(const QByteArray &note, const struct stat &made)
{
    struct stat now {};
    if (::lstat(note.constData(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        ::unlink(note.constData());
}

} // namespace

void setNoteCreation(NoteCreation create)
{
    g_noteCreation.store(create ? create : &createExclusively);
}

bool moveToTrash(const QString &path, QString *pathInTrash, const QString &recordedPath)
{
    const QString item = standardizedPath(path);
    if (!itemExists(item))
        return false;
    const QString name = QFileInfo(item).fileName();
    const TrashFolder trash = trashFor(item);
    if (trash.folder.isEmpty() || !takesItem(trash.folder, name))
        return false;
    const QByteArray contents = noteContents(standardizedPath(recordedPath.isEmpty() ? item : recordedPath), trash.top);

    for (int attempt = 0; attempt < kNamesTried; ++attempt) {
        const QString trashedAs = trashedName(name, attempt);
        const QString trashed = trash.folder + QStringLiteral("/files/") + trashedAs;
        if (itemExists(trashed))
            continue;
        const QByteArray note = QFile::encodeName(trash.folder + QStringLiteral("/info/") + trashedAs + QStringLiteral(".trashinfo"));
        const int fd = createNote(note, trashed);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        struct stat made {};
        if (::fstat(fd, &made) != 0) {
            ::close(fd);
            ::unlink(note.constData());
            return false;
        }
        if (!writeNote(fd, contents)) {
            removeNote(note, made);
            return false;
        }
        const int error = renameNoReplace(item, trashed);
        if (error == 0) {
            if (pathInTrash)
                *pathInTrash = trashed;
            return true;
        }
        removeNote(note, made);
        if (error != EEXIST)
            return false;
    }
    return false;
}

} // namespace Halvora::Files
