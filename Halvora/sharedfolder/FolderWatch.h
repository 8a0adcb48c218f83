#pragma once

#include "sharedfolder/ItemWatch.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>

namespace Halvora {

// Watches the folders a scan read, and the entry of the folder in use, and asks for the
// next scan when one of them changes: once, a short while after the first change, so a
// stream of arriving files costs a few scans rather than one per file. A file rewritten in
// place changes no folder and waits for a scan asked for otherwise.
class FolderWatch final : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(std::chrono::milliseconds delay, QObject *parent = nullptr);

    // Watches exactly these folders from now on.
    void watch(const QStringList &folders);
    QStringList folders() const;
    // Watches the item at `path` itself as well (ItemWatch): its removal, a rename away and
    // its return ask for a scan, other changes beside it do not. None: no item.
    void watchItem(const std::optional<QString> &path);
    // Asks for a scan in `milliseconds` at the latest, changes or not.
    void scanWithin(qint64 milliseconds);
    // A scan has been asked for and waits for its time.
    bool isScanPending() const;

signals:
    void scanWanted();

private:
    void noteChange();

    QFileSystemWatcher m_watcher;
    ItemWatch m_itemWatch;
    QTimer m_timer;
    std::chrono::milliseconds m_delay;
};

} // namespace Halvora
