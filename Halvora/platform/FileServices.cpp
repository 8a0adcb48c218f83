/*
 * File operations on QString paths, passed in the local file-name encoding to POSIX and
 * std::filesystem calls. A move first tries a rename that refuses to replace, through a function
 * pointer tests can swap; on EXDEV it copies the tree into a hidden staging name beside the target
 * and then renames that into place. The recursive copy stores the errno and path of its first
 * failing call, which errorText turns into a German sentence. The rest checks containment below a
 * root, writes files atomically through QSaveFile and opens only regular files for reading.
 */
#include "FileServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace Halvora::Files {

namespace fs = std::filesystem;

namespace {

// Encoded with QFile::encodeName, so std::filesystem sees the same bytes that QFile would open.
fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

int renameWithoutReplacing(const char *from, const char *to)
{
    // RENAME_NOREPLACE makes the kernel fail with EEXIST instead of replacing `to`, in the same
    // step as the rename; AT_FDCWD resolves relative paths against the working directory.
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// Atomic, so that a swap by a test on one thread and a load on another do not race.
std::atomic<Renaming> g_renaming{&renameWithoutReplacing};

} // namespace

void setRenaming(Renaming rename)
{
    g_renaming.store(rename ? rename : &renameWithoutReplacing);
}

int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (g_renaming.load()(source.constData(), target.constData()) == 0)
        return 0;
    // errno is read straight after the call, so a replacement must set it whenever it returns
    // non-zero.
    return errno;
}

void removeTree(const QString &path)
{
    std::error_code error;
    // The error_code overload keeps failures from throwing; they are dropped.
    fs::remove_all(nativePath(path), error);
}

bool itemExists(const QString &path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts; any error makes the answer
    // false.
    return fs::symlink_status(nativePath(path), error).type() != fs::file_type::not_found
        && !error;
}

bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Example with root "/data": "/data/a/b" checks "/data/a" (a folder, go on) and then "/data/a/b"
// (missing, so true); had "/data/a" been a link, the answer would be false. "/databank" fails the
// prefix test because the prefix ends in '/'. An existing file as the last part is no folder, so
// false, and so is a part whose status can't be read. Root "/" already ends in '/', so it is not
// doubled.
bool staysInside(const QString &root, const QString &path)
{
    const QString base = standardizedPath(root);
    const QString target = standardizedPath(path);
    if (target == base)
        return true;
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!target.startsWith(prefix))
        return false;
    QString walked = base;
    for (const QString &part : target.mid(prefix.size()).split(QLatin1Char('/'))) {
        walked = walked.endsWith(QLatin1Char('/')) ? walked + part : walked + QLatin1Char('/') + part;
        std::error_code error;
        const fs::file_type type = fs::symlink_status(nativePath(walked), error).type();
        // Nothing below a missing part can exist yet.
        if (type == fs::file_type::not_found)
            return true;
        if (type != fs::file_type::directory)
            return false;
    }
    return true;
}

namespace {

// An item that is no file, folder or link (a pipe, a device) is not copied.
constexpr int kNotCopyable = -1;

// The first failure of a copy: the errno of the failing call and the path it was made on.
struct Failure {
    int error = 0;
    QByteArray path;
};

// Returns false so that callers can write `return fail(...)` or `x || fail(...)`; the default
// argument takes errno at the call, so it must follow the failing call directly.
bool fail(Failure &failure, const QByteArray &path, int error = errno)
{
    failure = Failure{error, path};
    return false;
}

// Owns one file descriptor and closes it at scope end; a negative value holds none. Not copyable,
// so each descriptor is closed once.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes now, so that a failing close (a late write error) is seen.
    bool close()
    {
        // Set to -1 first, so the destructor does not close it a second time.
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Loops over partial writes and retries EINTR; a write of zero bytes stops the loop as a failure
// instead of repeating for ever.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyFileContents(const QByteArray &from, const QByteArray &to, mode_t mode, Failure &failure)
{
    // O_CLOEXEC keeps the descriptors out of any program started while the copy runs.
    Descriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return fail(failure, from);
    // O_EXCL fails when anything, a link included, is at `to`, so nothing there is replaced; only
    // the permission bits are passed on, and the umask still applies.
    Descriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));
    if (out.get() < 0)
        return fail(failure, to);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(failure, from);
        if (count == 0)
            break;
        if (!writeAll(out.get(), buffer.constData(), count))
            return fail(failure, to);
    }
    // A failing close counts as a failed write to the target.
    return out.close() || fail(failure, to);
}

bool copyTree(const QByteArray &from, const QByteArray &to, Failure &failure)
{
    struct stat info {};
    if (::lstat(from.constData(), &info) != 0)
        return fail(failure, from);
    if (S_ISLNK(info.st_mode)) {
        // st_size of a link is the length of its target text; readlink adds no terminating byte,
        // so the array is cut to the length it returned. The copy gets the same text, so a
        // relative link stays relative.
        QByteArray target(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(from.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return fail(failure, from);
        target.truncate(length);
        return ::symlink(target.constData(), to.constData()) == 0 || fail(failure, to);
    }
    if (S_ISREG(info.st_mode))
        return copyFileContents(from, to, info.st_mode, failure);
    if (!S_ISDIR(info.st_mode))
        return fail(failure, from, kNotCopyable);

    // Created as 0700 so it can be filled even when the source folder is read-only; its own
    // permissions follow at the end.
    if (::mkdir(to.constData(), 0700) != 0)
        return fail(failure, to);
    DIR *folder = ::opendir(from.constData());
    if (!folder)
        return fail(failure, from);
    bool ok = true;
    // readdir returns null both at the end and on an error, which only errno tells apart, so it is
    // cleared before each call.
    errno = 0;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // The recursion stops at the first failure, so the stored failure stays the first one.
        ok = copyTree(from + '/' + name, to + '/' + name, failure);
        if (!ok)
            break;
        errno = 0;
    }
    if (ok && errno != 0)
        ok = fail(failure, from);
    ::closedir(folder);
    // The folder's own permissions last, so that a read-only folder is filled first.
    if (ok && ::chmod(to.constData(), info.st_mode & 07777) != 0)
        ok = fail(failure, to);
    // Symbolic links, regular files and folders are copied; anything else fails with kNotCopyable
    // before anything is created for it.
    return ok;
}

} // namespace

bool copyItem(const QString &from, const QString &to, QString *error)
{
    // When `to` exists the answer is EEXIST, even when `from` is missing too; otherwise ENOENT for
    // `from`.
    if (!itemExists(from) || itemExists(to)) {
        if (error)
            *error = itemExists(to) ? errorText(EEXIST, to) : errorText(ENOENT, from);
        return false;
    }
    Failure failure;
    if (copyTree(QFile::encodeName(from), QFile::encodeName(to), failure))
        return true;
    // Removes the part-made copy at `to` before the failure is reported.
    removeTree(to);
    if (error) {
        // A full disk is about the target's volume, not the file that happened to hit it.
        const bool noSpace = failure.error == ENOSPC || failure.error == EDQUOT;
        *error = errorText(failure.error, noSpace ? QFileInfo(to).absolutePath() : QFile::decodeName(failure.path));
    }
    return false;
}

// create_directories also succeeds on a link to a folder, which isRealFolder then rejects and
// reports as ENOTDIR; an existing file at `path` makes create_directories fail with its own error.
bool makeFolder(const QString &path, QString *error)
{
    std::error_code failure;
    std::filesystem::create_directories(nativePath(path), failure);
    if (!failure && isRealFolder(path))
        return true;
    if (error)
        *error = errorText(failure ? failure.value() : ENOTDIR, path);
    return false;
}

// kNotCopyable is -1, so it never meets an errno value, which is always positive. ENAMETOOLONG
// names only the last part; the default case gives the number and the whole path.
QString errorText(int errorNumber, const QString &path)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Nicht genug freier Speicherplatz auf dem Laufwerk von „%1“.").arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung für „%1“.").arg(path);
    case EROFS:
        return QStringLiteral("„%1“ liegt auf einem schreibgeschützten Laufwerk.").arg(path);
    case ENAMETOOLONG:
        return QStringLiteral("Der Name „%1“ ist zu lang für das Dateisystem.").arg(QFileInfo(path).fileName());
    case ENOENT:
        return QStringLiteral("„%1“ gibt es nicht.").arg(path);
    case EEXIST:
        return QStringLiteral("„%1“ gibt es schon.").arg(path);
    case ENOTDIR:
        return QStringLiteral("Ein Teil von „%1“ ist kein Ordner.").arg(path);
    case EFBIG:
        return QStringLiteral("„%1“ wird zu groß für das Dateisystem.").arg(path);
    case EIO:
        return QStringLiteral("Lese- oder Schreibfehler des Laufwerks bei „%1“.").arg(path);
    case kNotCopyable:
        return QStringLiteral("„%1“ ist weder Datei noch Ordner und lässt sich nicht kopieren.").arg(path);
    default:
        return QStringLiteral("Systemfehler %1 bei „%2“.").arg(errorNumber).arg(path);
    }
}

bool moveItem(const QString &from, const QString &to)
{
    // Any failure other than EXDEV ends the move unchanged.
    if (!itemExists(from) || itemExists(to))
        return false;
    const int error = renameNoReplace(from, to);
    if (error == 0)
        return true;
    if (error != EXDEV)
        return false;

    // Another file system: copy under a temporary name first, so that `to` never holds
    // half a copy, then put it in place and remove the source.
    const QFileInfo target(to);
    // For "/b/photo.jpg" the staging name is "/b/.photo.jpg.wird-verschoben": in the target's
    // folder, so the last rename stays on one file system.
    const QString staging = target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".wird-verschoben");
    // Leftovers of an earlier try go first, as copyItem refuses an existing target.
    removeTree(staging);
    if (!copyItem(from, staging))
        return false;
    // Still no replacing: should something have appeared at `to` meanwhile, the staged copy is
    // removed and the source is kept.
    if (renameNoReplace(staging, to) != 0) {
        removeTree(staging);
        return false;
    }
    // The source goes only once the full copy is in place.
    removeTree(from);
    return true;
}

QString standardizedPath(const QString &path)
{
    // A relative path is taken against the working directory.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString resolvedPath(const QString &path)
{
    const QString standard = standardizedPath(path);
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and adds the rest unchanged; on
    // error the standardised path is returned.
    const fs::path resolved = fs::weakly_canonical(nativePath(standard), error);
    if (error)
        return standard;
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(resolved.string())));
}

bool writeFileAtomically(const QString &path, const QByteArray &contents, QString *error)
{
    // The result is not checked here: a folder that can't be made shows up as the failure of open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // Small contents only reach the disk when the buffer is flushed, and commit() would
    // put a short file in place when that flush fails (a full disk): flush first.
    if (file.write(contents) != contents.size() || !file.flush()) {
        fail();
        // The error text is read before cancelWriting throws the temporary file away and leaves
        // the old contents at `path`.
        file.cancelWriting();
        return false;
    }
    // commit renames the temporary file over `path`.
    return file.commit() || fail();
}

QString moveAsideUnreadable(const QString &path)
{
    if (!itemExists(path))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The stamp has second precision; a name already taken in the same second gets "-2", "-3" and
    // so on. moveItem never replaces, so an existing file is never overwritten.
    QString aside = path + QStringLiteral(".unlesbar-") + stamp;
    for (int n = 2; itemExists(aside); ++n)
        aside = path + QStringLiteral(".unlesbar-") + stamp + QLatin1Char('-') + QString::number(n);
    return moveItem(path, aside) ? aside : QString();
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo follows links, so a link to an executable file counts.
    return info.isFile() && info.isExecutable();
}

bool openRegularFile(QFile &file, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // The type first, so that a device is not even opened.
    struct stat before {};
    // stat follows links, so a link to a regular file passes.
    if (::stat(native.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    // Should a pipe take the file's place in between, a non-blocking open still returns at
    // once, and its type is checked again on what was opened.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    // With AutoCloseHandle `file` owns the descriptor after a successful open; on any failure it
    // is closed here.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    // A negative limit reads everything; an empty regular file gives an empty array, not absence.
    QByteArray contents = limit < 0 ? file.readAll() : file.read(limit);
    // Checked because a failed read also returns data, possibly empty, without saying it failed.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return contents;
}

} // namespace Halvora::Files
