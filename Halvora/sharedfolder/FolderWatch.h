#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>

namespace Halvora {

// Watches the folders a scan read and asks for the next scan when one of them changes:
// once, a short while after the first change, so a stream of arriving files costs a few
// scans rather than one per file.
class FolderWatch final : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(std::chrono::milliseconds delay, QObject *parent = nullptr);

    // Watches exactly these folders from now on.
    void watch(const QStringList &folders);
    QStringList folders() const;
    // Asks for a scan in `milliseconds` at the latest, changes or not.
    void scanWithin(qint64 milliseconds);
    // A scan has been asked for and waits for its time.
    bool isScanPending() const;

signals:
    void scanWanted();

private:
    void noteChange();

    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    std::chrono::milliseconds m_delay;
};

} // namespace Halvora
