#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <optional>

namespace Halvora {

// Watches one item's own entry through the nearest folder above it that exists: says when
// the item goes, is renamed away, comes back or gives way to another, and stays quiet for
// every other change in that folder, however busy it is (the home folder, a cloud root).
class ItemWatch final : public QObject {
    Q_OBJECT
public:
    explicit ItemWatch(QObject *parent = nullptr);

    // Watches the item at `path` from now on; none watches nothing. The item as it is now is
    // what later changes are measured against.
    void watch(const std::optional<QString> &path);

signals:
    void changed();

private:
    // Which item is at the path: none, or its device and inode.
    struct Identity {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;

        friend bool operator==(const Identity &, const Identity &) = default;
    };
    static Identity identityOf(const QString &path);

    void folderChanged();
    void watchNearestFolder();
    // The folder watched for the item; empty while none.
    QString watchedFolder() const;

    QFileSystemWatcher m_watcher;
    std::optional<QString> m_path;
    Identity m_identity;
};

} // namespace Halvora
