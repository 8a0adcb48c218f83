#include "Leftovers.h"

#include "platform/FileServices.h"
#include "records/ModelFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Halvora::Leftovers {

namespace {

// The name inside ".<name><suffix>", or empty when `entry` has no suffix of ours.
QString originalName(const QString &entry, const QString &suffix)
{
    if (!entry.startsWith(QLatin1Char('.')) || !entry.endsWith(suffix) || entry.size() <= 1 + suffix.size())
        return {};
    return entry.mid(1, entry.size() - 1 - suffix.size());
}

// An item set aside while its replacement went in waits under its own name inside the
// aside folder, so the Trash shows that name. Anything else found there is none of ours.
void settleAside(const QString &folder, const QString &aside, const QString &name)
{
    const QString old = aside + QLatin1Char('/') + name;
    if (!Files::itemExists(old)) {
        // Killed between making the aside folder and moving the old item in.
        QDir().rmdir(aside);
        return;
    }
    if (QFileInfo(old).isSymLink())
        return;
    const QString target = folder + QLatin1Char('/') + name;
    // Trashed as coming from its own place, so a restore puts it back there.
    const bool settled = Files::itemExists(target) ? Files::moveToTrash(old, nullptr, target) : Files::moveItem(old, target);
    if (settled)
        QDir().rmdir(aside);
}

} // namespace

QString temporaryName(const QString &name, const QString &suffix)
{
    return QLatin1Char('.') + name + suffix;
}

void clear(const QString &folder)
{
    const QStringList hidden =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : hidden) {
        const QString path = folder + QLatin1Char('/') + entry;
        // We never make links under these names: a link is none of ours, nor what it points to.
        if (QFileInfo(path).isSymLink())
            continue;
        const QString asideOf = originalName(entry, settingAside);
        if (!asideOf.isEmpty()) {
            if (asideOf != QLatin1String(".") && asideOf != QLatin1String("..") && Files::isRealFolder(path))
                settleAside(folder, path, asideOf);
            continue;
        }
        for (const QString &suffix : {placing, backingUp, moving}) {
            if (!originalName(entry, suffix).isEmpty()) {
                Files::removeTree(path);
                break;
            }
        }
    }
}

void clearBelow(const QString &root)
{
    for (const QString &entry : QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        clear(root + QLatin1Char('/') + entry);
}

void clearModelFolders(const QString &sharedFolder)
{
    for (const QString &personFolder : ModelFolders::personFolders(sharedFolder))
        clear(personFolder);
}

} // namespace Halvora::Leftovers
