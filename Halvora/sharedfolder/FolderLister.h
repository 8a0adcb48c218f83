#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Halvora {

// One entry of a folder listing, with the values of the entry itself: a symbolic link is
// neither a directory nor a package, whatever it points to.
struct FolderEntry {
    QString path;
    bool isDirectory = false;
    bool isPackage = false;

    friend bool operator==(const FolderEntry &, const FolderEntry &) = default;
};

// Lists folders for the automatic search. Safe to call from any thread.
class FolderLister {
public:
    virtual ~FolderLister();

    // The visible entries of `folder` (hidden ones left out), in no particular order.
    // Entries whose values can't be read are left out. Absent when the folder can't be
    // listed: no permission, nothing there, or not a folder.
    virtual std::optional<QList<FolderEntry>> list(const QString &folder) const = 0;
};

// The local disk. A directory counts as a package when its name carries one of the
// extensions macOS shows as a single file (".app", ".bundle", ".photoslibrary", …).
class LocalFolderLister final : public FolderLister {
public:
    std::optional<QList<FolderEntry>> list(const QString &folder) const override;

    static bool hasPackageExtension(const QString &name);
};

// The lister used by default.
std::shared_ptr<const FolderLister> localFolderLister();

} // namespace Halvora
