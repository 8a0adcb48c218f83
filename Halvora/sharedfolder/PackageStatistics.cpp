#include "SharedFolderManager.h"

#include "sharedfolder/SharedFolderFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

// The shortest text that reads back as the same number, always with a decimal point.
QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

PackageStats countPackage(const QJsonObject &document)
{
    PackageStats stats;
    const QJsonValue samples = document.value(QLatin1String("samples"));
    if (samples.isArray()) {
        for (const QJsonValue &sample : samples.toArray()) {
            if (!sample.isObject())
                continue;
            const QJsonValue category = sample.toObject().value(QLatin1String("category"));
            if (category.isString() && category.toString() == QLatin1String("trainingSentence"))
                ++stats.sentences;
            else if (category.isString() && category.toString() == QLatin1String("testSet"))
                ++stats.testItems;
            else
                ++stats.words;
        }
    }

    const QJsonValue device = document.value(QLatin1String("device"));
    if (device.isObject()) {
        const QJsonObject phone = device.toObject();
        const std::optional<qint64> memoryMB = SharedFolderFiles::exactInteger(phone.value(QLatin1String("memoryMB")));
        if (memoryMB && *memoryMB > 0)
            stats.deviceMemoryGB = double(*memoryMB) / 1024.0;
        const QJsonValue model = phone.value(QLatin1String("model"));
        if (model.isString() && !model.toString().isEmpty())
            stats.deviceModel = model.toString();
    }

    const QJsonValue deleted = document.value(QLatin1String("deletedIDs"));
    if (deleted.isArray())
        stats.deleted = deleted.toArray().size();
    else if (deleted.isObject())
        stats.deleted = deleted.toObject().size();
    return stats;
}

} // namespace

QString SharedFolderManager::statsKey(const MireldbFile &file)
{
    const double seconds = file.modifiedAt ? double(file.modifiedAt->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    return file.url + QLatin1Char('|') + shortestDecimal(seconds) + QLatin1Char('|') + shortestDecimal(file.fileSizeMB);
}

std::optional<PackageStats> SharedFolderManager::readPackageStats(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Mapped, so a large package is not copied before it is parsed.
    QByteArray contents;
    const qint64 size = file.size();
    if (uchar *mapped = size > 0 ? file.map(0, size) : nullptr) {
        contents = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
    } else {
        contents = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(contents);
    if (!document.isObject())
        return std::nullopt;
    return countPackage(document.object());
}

void SharedFolderManager::startPackageStats()
{
    QList<std::pair<QString, QString>> reads; // key, file
    TextSet inProgress = m_statsInProgress;
    for (const Collection &collection : std::as_const(m_collections)) {
        for (const MireldbFile &file : collection.packages) {
            const QString key = statsKey(file);
            if (m_packageStats.contains(key) || inProgress.contains(key))
                continue;
            inProgress.insert(key);
            reads.append({key, file.url});
        }
    }
    if (reads.isEmpty())
        return;
    // One notification for the whole batch: observers redraw once, not once per package.
    setStatsInProgress(inProgress);
    for (const auto &[key, file] : std::as_const(reads))
        readStatsInBackground(this, m_statsPool.get(), key, file);
}

QCoro::Task<> SharedFolderManager::readStatsInBackground(QPointer<SharedFolderManager> manager, QThreadPool *pool,
                                                          QString key, QString file)
{
    const std::optional<PackageStats> stats = co_await QtConcurrent::run(pool, &SharedFolderManager::readPackageStats, file);
    // Resumed on the main thread, where the awaiting started.
    if (manager)
        manager->storePackageStats(key, stats);
}

void SharedFolderManager::storePackageStats(const QString &key, const std::optional<PackageStats> &stats)
{
    removeStatsInProgress(key);
    // A failed read stores nothing, so the next scan tries again.
    if (stats)
        setPackageStatsEntry(key, *stats);
}

std::optional<PackageStats> SharedFolderManager::statsForFile(const MireldbFile &file) const
{
    const auto found = m_packageStats.constFind(statsKey(file));
    if (found == m_packageStats.cend())
        return std::nullopt;
    return *found;
}

} // namespace Halvora
