/*
 * Decides whether a model or person name may become one path component, and builds a child path
 * only when the name passes and the result lies directly inside the folder.
 */
#include "ItemNames.h"

#include "platform/FileServices.h"
#include "records/ModelFolders.h"

#include <QFileInfo>

namespace Halvora::ItemNames {

QString personOfModel(const QString &modelName)
{
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(modelName);
    // E.g. "Anna-V3" gives "Anna"; a name that doesn't split is its own person.
    return split ? split->name : modelName;
}

bool isSafeName(const QString &name)
{
    // The limit counts UTF-8 bytes, so "ä" uses 2 of them.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name.toUtf8().size() <= ModelFolders::maxNameBytes;
}

bool isDirectChild(const QString &path, const QString &folder)
{
    const QString standard = Files::standardizedPath(path);
    // The second test rejects a path that standardises back to the folder itself.
    return QFileInfo(standard).path() == Files::standardizedPath(folder)
        && standard != Files::standardizedPath(folder);
}

std::optional<QString> safeChildPath(const QString &folder, const QString &name)
{
    if (!isSafeName(name))
        return std::nullopt;
    // The folder is standardised here, so the returned path has the same form that isDirectChild
    // compares.
    const QString path = Files::standardizedPath(folder) + QLatin1Char('/') + name;
    if (!isDirectChild(path, folder))
        return std::nullopt;
    return path;
}

QString unsafeNameText(const QString &name)
{
    return QStringLiteral("Der Name „%1“ taugt nicht als Ordnername.").arg(name);
}

} // namespace Halvora::ItemNames
