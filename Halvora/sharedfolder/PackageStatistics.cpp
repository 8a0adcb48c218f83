#include "SharedFolderManager.h"

#include "sharedfolder/SharedFolderFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <charconv>
#include <string_view>

namespace Halvora {

namespace {

constexpr qint64 kMapFrom = 1024 * 1024;

// The shortest text that reads back as the same number, always with a decimal point.
void appendShortestDecimal(QString &text, double value)
{
    char digits[64];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    const std::string_view written(digits, end.ptr - digits);
    text += QLatin1String(written.data(), qsizetype(written.size()));
    if (written.find('.') == std::string_view::npos)
        text += QLatin1String(".0");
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
    QString key;
    key.reserve(file.url.size() + 40);
    key += file.url;
    key += QLatin1Char('|');
    appendShortestDecimal(key, seconds);
    key += QLatin1Char('|');
    appendShortestDecimal(key, file.fileSizeMB);
    return key;
}

std::optional<PackageStats> SharedFolderManager::readPackageStats(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A large package is mapped rather than copied; small ones are read, since mapping and
    // unmapping thousands of them costs more than the copy.
    QByteArray contents;
    const qint64 size = file.size();
    uchar *mapped = size >= kMapFrom ? file.map(0, size) : nullptr;
    if (mapped) {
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
