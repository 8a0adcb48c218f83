// Tidies the packages the import has read completely, phone by phone.
#include "PackageCleanup.h"

#include "platform/FileServices.h"
#include "records/ModelFolders.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/LibraryRecords.h"

namespace Halvora::PackageCleanup {

QList<QString> packagesToTrash(const QList<ImportedPackage> &imported)
{
    if (imported.isEmpty())
        return {};
    QDateTime newest = imported.first().date;
    for (const ImportedPackage &package : imported) {
        if (package.date > newest)
            newest = package.date;
    }
    QList<QString> older;
    for (const ImportedPackage &package : imported) {
        if (package.date < newest)
            older.append(package.path);
    }
    return older;
}

void trashImported(const QString &dataFolder, const QString &code, const QStringList &packages,
                   const Housekeeping::LogSink &log)
{
    using namespace SharedFolderFiles;
    const QHash<QString, SharedFolder::ImportEntry> entries = SharedFolder::readLibraryImports(dataFolder, code);
    if (entries.isEmpty())
        return;

    QList<ImportedPackage> imported;
    for (const QString &package : packages) {
        const auto entry = entries.constFind(lastComponent(package));
        if (entry == entries.cend() || !entry->full)
            continue;
        // A package that changed since the import may hold what the import hasn't seen.
        const std::optional<qint64> size = fileSize(package);
        if (!size || *size != entry->size)
            continue;
        imported.append(ImportedPackage{package, modificationDate(package).value_or(ModelFolders::distantPast())});
    }

    for (const QString &package : packagesToTrash(imported)) {
        // Qt may report success for an item that is still in place.
        const bool moved = Files::moveToTrash(package) && !Files::itemExists(package);
        log((moved ? QStringLiteral("Altes Paket in den Papierkorb gelegt: ")
                   : QStringLiteral("Altes Paket konnte nicht in den Papierkorb: "))
            + lastComponent(package));
    }
}

} // namespace Halvora::PackageCleanup
