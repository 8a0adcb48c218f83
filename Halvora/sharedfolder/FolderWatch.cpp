/*
 * Turns changes in the watched folders or in the watched item into one delayed scanWanted signal
 * through a single single-shot timer. The first change starts the timer with the set delay, later
 * changes ride along, and scanWithin can only bring the deadline forward.
 */
#include "FolderWatch.h"

#include <QSet>

namespace Halvora {

FolderWatch::FolderWatch(std::chrono::milliseconds delay, QObject *parent)
    : QObject(parent)
    , m_delay(delay)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FolderWatch::scanWanted);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::noteChange);
    connect(&m_itemWatch, &ItemWatch::changed, this, &FolderWatch::noteChange);
}

void FolderWatch::watch(const QStringList &folders)
{
    const QStringList current = m_watcher.directories();
    const QSet<QString> watched(current.cbegin(), current.cend());
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    // Diffs the wanted set against the watched set, so folders already watched keep their watch
    // and only the difference is added or removed.
    if (const QSet<QString> gone = watched - wanted; !gone.isEmpty())
        m_watcher.removePaths(gone.values());
    // A folder gone in the meantime stays unwatched; its parent's change brings the next scan.
    if (const QSet<QString> added = wanted - watched; !added.isEmpty())
        m_watcher.addPaths(added.values());
}

QStringList FolderWatch::folders() const
{
    return m_watcher.directories();
}

void FolderWatch::watchItem(const std::optional<QString> &path)
{
    m_itemWatch.watch(path);
}

void FolderWatch::scanWithin(qint64 milliseconds)
{
    // Only ever brings the deadline forward: with 300 ms left, a request for 100 restarts the
    // timer at 100, while a request for 500 leaves the 300 as they are.
    if (!m_timer.isActive() || m_timer.remainingTime() > milliseconds)
        m_timer.start(std::chrono::milliseconds(milliseconds));
}

bool FolderWatch::isScanPending() const
{
    return m_timer.isActive();
}

void FolderWatch::noteChange()
{
    // Later changes ride along with the scan the first one asked for.
    if (!m_timer.isActive())
        m_timer.start(m_delay);
}

} // namespace Halvora
