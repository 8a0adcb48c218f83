#include "SharedFolderRecords.h"

#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <algorithm>

namespace Halvora {

void sortNewestFirst(QList<MireldbFile> &files)
{
    std::stable_sort(files.begin(), files.end(), [](const MireldbFile &a, const MireldbFile &b) {
        return SharedFolderFiles::isNewer(a.modifiedAt, b.modifiedAt);
    });
}

QString PackageStats::summary() const
{
    QStringList parts{
        QString::number(sentences) + (sentences == 1 ? QStringLiteral(" Satz") : QStringLiteral(" Sätze")),
        QString::number(words) + (words == 1 ? QStringLiteral(" Wort") : QStringLiteral(" Wörter")),
    };
    if (testItems > 0)
        parts.append(QString::number(testItems) + QStringLiteral(" Prüfliste"));
    if (deleted > 0)
        parts.append(QString::number(deleted) + QStringLiteral(" gelöscht"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

PackageStats PackageStats::merged(const PackageStats &a, const PackageStats &b)
{
    PackageStats sum;
    sum.sentences = a.sentences + b.sentences;
    sum.words = a.words + b.words;
    sum.testItems = a.testItems + b.testItems;
    sum.deleted = a.deleted + b.deleted;
    if (a.deviceMemoryGB && b.deviceMemoryGB)
        sum.deviceMemoryGB = std::min(*a.deviceMemoryGB, *b.deviceMemoryGB);
    else
        sum.deviceMemoryGB = a.deviceMemoryGB ? a.deviceMemoryGB : b.deviceMemoryGB;
    sum.deviceModel = a.deviceModel ? a.deviceModel : b.deviceModel;
    return sum;
}

QString ArrivalNote::toString(Kind kind)
{
    switch (kind) {
    case Kind::elsewhere:
        return QStringLiteral("elsewhere");
    case Kind::newDevice:
        return QStringLiteral("newDevice");
    }
    return {};
}

std::optional<ArrivalNote::Kind> ArrivalNote::fromString(const QString &raw)
{
    for (const Kind kind : {Kind::elsewhere, Kind::newDevice}) {
        if (toString(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString KnownPerson::id() const
{
    return name.toLower() + QLatin1Char('|') + Files::standardizedPath(folder);
}

} // namespace Halvora
