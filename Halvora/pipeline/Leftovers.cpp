#include "Leftovers.h"

#include "platform/FileServices.h"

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

// An item set aside while its replacement went in: a placing keeps it under its own name
// inside the aside folder, a backup as the aside folder itself.
void settleAside(const QString &folder, const QString &aside, const QString &name)
{
    const QString inner = aside + QLatin1Char('/') + name;
    const QString old = Files::itemExists(inner) ? inner : aside;
    const QString target = folder + QLatin1Char('/') + name;
    const bool settled = Files::itemExists(target) ? Files::moveToTrash(old) : Files::moveItem(old, target);
    if (settled && old == inner)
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
        const QString asideOf = originalName(entry, settingAside);
        if (!asideOf.isEmpty()) {
            // A link there is none of ours: what it points to is left alone.
            if (asideOf != QLatin1String(".") && asideOf != QLatin1String("..") && !QFileInfo(path).isSymLink())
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

} // namespace Halvora::Leftovers
