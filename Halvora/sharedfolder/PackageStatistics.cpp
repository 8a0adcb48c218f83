/*
 * Reads a package's JSON document and counts what it holds. countPackage sorts the samples, reads
 * the phone's memory and model and counts deleted IDs, after readPackageStats has either mapped or
 * read the file. statsKey builds the cache key of one file version from its path, date and size.
 */
#include "PackageStatistics.h"

#include "platform/FileServices.h"
#include "platform/JsonNumbers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <string_view>

namespace Halvora::SharedFolder {

namespace {

// 1 MiB: packages of this size or larger are mapped.
constexpr qint64 kMapFrom = 1024 * 1024;

// The shortest text that reads back as the same number, always with a decimal point.
void appendShortestDecimal(QString &text, double value)
{
    char digits[64];
    // With no precision given, fixed to_chars writes the shortest digits that read back exactly:
    // 2.5 gives "2.5", and 3.0 gives "3", which then gets ".0".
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
            // Any sample that is neither a training sentence nor a test item counts as a word,
            // including one with a missing or non-string category.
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
        const std::optional<qint64> memoryMB = Json::exactInteger(phone.value(QLatin1String("memoryMB")));
        // Memory is given in MB and kept in GB: 6144 becomes 6.0. Zero, negative or fractional
        // values leave the field unset.
        if (memoryMB && *memoryMB > 0)
            stats.deviceMemoryGB = double(*memoryMB) / 1024.0;
        const QJsonValue model = phone.value(QLatin1String("model"));
        if (model.isString() && !model.toString().isEmpty())
            stats.deviceModel = model.toString();
    }

    const QJsonValue deleted = document.value(QLatin1String("deletedIDs"));
    // Deleted IDs count as array elements or as object members; any other type leaves 0.
    if (deleted.isArray())
        stats.deleted = deleted.toArray().size();
    else if (deleted.isObject())
        stats.deleted = deleted.toObject().size();
    return stats;
}

} // namespace

QString statsKey(const MireldbFile &file)
{
    // A file without a date uses 0 seconds, so "/p/a.mireldb" of 2.5 MB gives
    // "/p/a.mireldb|0.0|2.5".
    const double seconds = file.modifiedAt ? double(file.modifiedAt->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    QString key;
    key.reserve(file.path.size() + 40);
    key += file.path;
    key += QLatin1Char('|');
    appendShortestDecimal(key, seconds);
    key += QLatin1Char('|');
    appendShortestDecimal(key, file.fileSizeMB);
    return key;
}

std::optional<PackageStats> readPackageStats(const QString &path)
{
    QFile file;
    if (!Files::openRegularFile(file, path))
        return std::nullopt;
    // A large package is mapped rather than copied; small ones are read, since mapping and
    // unmapping thousands of them costs more than the copy.
    QByteArray contents;
    const qint64 size = file.size();
    uchar *mapped = size >= kMapFrom ? file.map(0, size) : nullptr;
    if (mapped) {
        // fromRawData does not copy: the bytes stay valid only while file holds the mapping, and
        // the document is parsed before file goes away.
        contents = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
    } else {
        contents = file.readAll();
        // A failed read gives absent rather than a parse of partial contents.
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(contents);
    if (!document.isObject())
        return std::nullopt;
    return countPackage(document.object());
}

} // namespace Halvora::SharedFolder
