/*
 * Lists one folder's visible entries on the local disk through std::filesystem and turns each into
 * a FolderEntry with its full path, whether the entry itself is a directory, and whether that
 * directory's extension marks it as a package. Names starting with a dot are dropped, and so are
 * entries whose status can't be read. A folder the iterator can't open gives no list at all.
 * localFolderLister hands every caller one shared const instance.
 */
#include "FolderLister.h"

#include "sharedfolder/SharedFolderFiles.h"

#include <QFile>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace Halvora {

FolderLister::~FolderLister() = default;

// Lower-cases the extension that SharedFolderFiles::pathExtension yields before the lookup, so
// upper-case extensions match too; a name without an extension never counts.
bool LocalFolderLister::hasPackageExtension(const QString &name)
{
    static const QSet<QString> extensions{
        QStringLiteral("app"),       QStringLiteral("appex"),         QStringLiteral("bundle"),
        QStringLiteral("framework"), QStringLiteral("plugin"),        QStringLiteral("kext"),
        QStringLiteral("xpc"),       QStringLiteral("pkg"),           QStringLiteral("mpkg"),
        QStringLiteral("rtfd"),      QStringLiteral("photoslibrary"), QStringLiteral("musiclibrary"),
        QStringLiteral("xcodeproj"), QStringLiteral("xcworkspace"),   QStringLiteral("playground"),
        QStringLiteral("key"),       QStringLiteral("pages"),         QStringLiteral("numbers"),
        QStringLiteral("logicx"),    QStringLiteral("band"),          QStringLiteral("fcpbundle"),
        QStringLiteral("imovielibrary"), QStringLiteral("prefpane"),  QStringLiteral("saver"),
        QStringLiteral("qlgenerator"), QStringLiteral("mdimporter"),  QStringLiteral("scptd"),
    };
    const QString extension = SharedFolderFiles::pathExtension(name).toLower();
    return !extension.isEmpty() && extensions.contains(extension);
}

std::optional<QList<FolderEntry>> LocalFolderLister::list(const QString &folder) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    // encodeName turns the QString into the local file-name encoding for std::filesystem, and
    // decodeName below turns each entry name back the same way.
    const fs::path root(QFile::encodeName(folder).toStdString());
    fs::directory_iterator it(root, error);
    if (error)
        return std::nullopt;

    QList<FolderEntry> entries;
    // Stepping with an error_code reports a failed step instead of throwing.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().native()));
        if (name.startsWith(QLatin1Char('.')))
            continue;
        std::error_code statusError;
        // symlink_status describes the link itself, so a link to a folder is neither a directory
        // nor a package here and is never entered by callers that only follow directories.
        const fs::file_status status = it->symlink_status(statusError);
        if (statusError)
            continue;
        const bool isDirectory = fs::is_directory(status);
        // Avoids a doubled slash: folder "/a/" or "/a" with name "b" both give "/a/b".
        const QString path = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
        entries.append(FolderEntry{path, isDirectory, isDirectory && hasPackageExtension(name)});
    }
    // A listing that broke off half way still gives what was read.
    return entries;
}

std::shared_ptr<const FolderLister> localFolderLister()
{
    // The function-local static is built once, even with concurrent first calls, and every caller
    // shares the same const lister.
    static const auto lister = std::make_shared<const LocalFolderLister>();
    return lister;
}

} // namespace Halvora
