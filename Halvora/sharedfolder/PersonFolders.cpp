#include "PersonFolders.h"

#include "records/ModelFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace Halvora::SharedFolder {

QString proposedFolder(const QString &name)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    // The safe name never holds "/" or ".", so the folder stays inside "Talvo".
    return documents + QStringLiteral("/Talvo/") + ModelFolders::sanitizedName(name);
}

QString otherPeopleWarning(const QStringList &others)
{
    // "arbeitet" for one, "arbeiten" for several.
    return QStringLiteral("In diesem Ordner arbeite") + (others.size() >= 2 ? QStringLiteral("n") : QStringLiteral("t"))
        + QStringLiteral(" schon ") + others.join(QStringLiteral(" und "))
        + QStringLiteral(". Damit niemand die Aufnahmen des anderen lesen kann, braucht jede Person einen eigenen "
                         "Ordner. Lege einen neuen Ordner an und wähle ihn.");
}

} // namespace Halvora::SharedFolder
