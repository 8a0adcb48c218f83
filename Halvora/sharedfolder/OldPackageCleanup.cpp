#include "SharedFolderManager.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;
using namespace SharedFolder;

struct RecordedPackage {
    MireldbFile file;
    bool full = false;
};

// The packages the phone's import record lists with their current size, in order.
QList<RecordedPackage> recordedPackages(const QString &dataFolder, const QString &code,
                                        const QList<MireldbFile> &packages)
{
    const QHash<QString, ImportEntry> entries = readLibraryImports(dataFolder, code);
    QList<RecordedPackage> recorded;
    if (entries.isEmpty())
        return recorded;
    for (const MireldbFile &package : packages) {
        const auto entry = entries.constFind(lastComponent(package.path));
        if (entry == entries.cend())
            continue;
        const std::optional<qint64> size = fileSize(package.path);
        if (!size || *size != entry->size)
            continue; // changed since it was read: it may hold what the import hasn't seen
        recorded.append(RecordedPackage{package, entry->full});
    }
    return recorded;
}

// Moves every dated package older than the newest complete one to the Trash.
int trashSuperseded(const QList<RecordedPackage> &recorded)
{
    std::optional<QDateTime> newestFull;
    for (const RecordedPackage &package : recorded) {
        if (package.full && package.file.modifiedAt && (!newestFull || *package.file.modifiedAt > *newestFull))
            newestFull = package.file.modifiedAt;
    }
    if (!newestFull)
        return 0;
    int moved = 0;
    for (const RecordedPackage &package : recorded) {
        if (!package.file.modifiedAt || *package.file.modifiedAt >= *newestFull)
            continue;
        // Counted only when it really left its place; a package that stays is not lost.
        if (Files::moveToTrash(package.file.path) && !Files::itemExists(package.file.path))
            ++moved;
    }
    return moved;
}

// Each phone's superseded packages of the collections go to the Trash; how many went.
// Waits for the disk: meant for a pool thread.
int trashSupersededPackages(const QList<Collection> &collections)
{
    const QString dataFolder = dataFolderPath();
    int moved = 0;
    for (const Collection &collection : collections) {
        // One phone's complete package never supersedes another phone's packages.
        QMap<QString, QList<MireldbFile>> byDevice;
        for (const MireldbFile &package : collection.packages)
            byDevice[deviceIDFromExportName(package.label).value_or(QString())].append(package);
        for (auto it = byDevice.cbegin(); it != byDevice.cend(); ++it) {
            if (!it.key().isEmpty())
                moved += trashSuperseded(recordedPackages(dataFolder, it.key(), it.value()));
        }
    }
    return moved;
}

} // namespace

QCoro::Task<int> SharedFolderManager::trashOlderPackages(QThreadPool *pool)
{
    const QPointer<SharedFolderManager> self(this);
    // Thousands of moves wait for the disk: on the pool, so the window goes on meanwhile.
    QFuture<int> moving = QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), &trashSupersededPackages,
                                            m_collections);
    const int moved = co_await moving;
    if (!self || moved == 0)
        co_return moved;

    ChangeBatch batch(*this);
    const QString text = QString::number(moved) + QStringLiteral(" ältere ")
        + (moved == 1 ? QStringLiteral("Datei") : QStringLiteral("Dateien"))
        + QStringLiteral(" wurden in den Papierkorb gelegt, weil ein Paket mit dem kompletten Stand eingelesen ist.");
    setMovedNote(text);
    // The scan writes its own notice; the clean-up is what the user should read now.
    m_noticeAfterScan = text;
    refresh();
    co_return moved;
}

} // namespace Halvora
