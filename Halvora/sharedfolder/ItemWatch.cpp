#include "ItemWatch.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Halvora {

namespace {

QString parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

ItemWatch::ItemWatch(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ItemWatch::folderChanged);
}

void ItemWatch::watch(const std::optional<QString> &path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_identity = path ? identityOf(*path) : Identity{};
    watchNearestFolder();
}

ItemWatch::Identity ItemWatch::identityOf(const QString &path)
{
    // The entry itself: a link that gives way to another is a change, whatever it points to.
    struct stat facts {};
    if (::lstat(QFile::encodeName(path).constData(), &facts) != 0)
        return {};
    return {true, quint64(facts.st_dev), quint64(facts.st_ino)};
}

void ItemWatch::folderChanged()
{
    if (!m_path)
        return;
    // A folder on the way may have come or gone: an unmounted drive, a removed cloud folder.
    watchNearestFolder();
    const Identity now = identityOf(*m_path);
    if (now == m_identity)
        return;
    m_identity = now;
    emit changed();
}

void ItemWatch::watchNearestFolder()
{
    QString nearest;
    if (m_path) {
        nearest = parentFolder(*m_path);
        while (!QFileInfo(nearest).isDir() && parentFolder(nearest) != nearest)
            nearest = parentFolder(nearest);
    }
    const QString watched = watchedFolder();
    if (nearest == watched)
        return;
    if (!watched.isEmpty())
        m_watcher.removePath(watched);
    if (!nearest.isEmpty())
        m_watcher.addPath(nearest);
}

QString ItemWatch::watchedFolder() const
{
    const QStringList folders = m_watcher.directories();
    return folders.isEmpty() ? QString() : folders.first();
}

} // namespace Halvora
