#include "SharedFolderRecords.h"

#include "platform/FileServices.h"

namespace Halvora {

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
