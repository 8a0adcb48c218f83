#include "FileServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace Halvora::Files {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// rename(2) that fails instead of replacing an existing target.
int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

void removeTree(const QString &path)
{
    std::error_code error;
    fs::remove_all(nativePath(path), error);
}

} // namespace

bool itemExists(const QString &path)
{
    std::error_code error;
    return fs::symlink_status(nativePath(path), error).type() != fs::file_type::not_found
        && !error;
}

bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool copyItem(const QString &from, const QString &to, QString *error)
{
    if (!itemExists(from) || itemExists(to)) {
        if (error) {
            *error = itemExists(to) ? QStringLiteral("„%1“ gibt es schon.").arg(to)
                                    : QStringLiteral("„%1“ gibt es nicht.").arg(from);
        }
        return false;
    }
    std::error_code failure;
    fs::copy(nativePath(from), nativePath(to),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
    if (failure) {
        if (error)
            *error = QString::fromLocal8Bit(failure.message());
        removeTree(to);
        return false;
    }
    return true;
}

bool moveItem(const QString &from, const QString &to)
{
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
    const QString staging = target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".wird-verschoben");
    removeTree(staging);
    if (!copyItem(from, staging))
        return false;
    if (renameNoReplace(staging, to) != 0) {
        removeTree(staging);
        return false;
    }
    removeTree(from);
    return true;
}

bool moveToTrash(const QString &path, QString *pathInTrash)
{
    // Qt puts the item into "./files" of the working folder when the Trash's parent is
    // missing, and still reports success.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return false;
    if (pathInTrash)
        *pathInTrash = trashed;
    return true;
}

QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString resolvedPath(const QString &path)
{
    const QString standard = standardizedPath(path);
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(nativePath(standard), error);
    if (error)
        return standard;
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(resolved.string())));
}

bool writeFileAtomically(const QString &path, const QByteArray &contents, QString *error)
{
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
        file.cancelWriting();
        return false;
    }
    return file.commit() || fail();
}

QString moveAsideUnreadable(const QString &path)
{
    if (!itemExists(path))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".unlesbar-") + stamp;
    for (int n = 2; itemExists(aside); ++n)
        aside = path + QStringLiteral(".unlesbar-") + stamp + QLatin1Char('-') + QString::number(n);
    return moveItem(path, aside) ? aside : QString();
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace Halvora::Files
