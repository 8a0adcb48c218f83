/*
 * Keeps a JSON array of finished training runs, one object per model name, and judges from it
 * whether a person's model has stopped improving. read decodes the file entry by entry and notes
 * whether it exists and decoded in full. load gives up on any flaw, while record keeps the
 * readable entries, replaces the run's model, sets a damaged file aside before writing, and then
 * passes the entries of the same person and size, oldest first, to plateauHint. plateauHint keeps
 * only runs with enough new recordings and compares the best error of the last five with the best
 * of all earlier ones.
 */
#include "TrainingHistory.h"

#include "ModelFolders.h"
#include "TextCompare.h"
#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "platform/JsonNumbers.h"
#include "platform/NumberFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTimeZone>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace Halvora::TrainingHistory {

namespace {

// Returned by sizeOrTiny for entries stored without a size, so such entries only match a run whose
// size text is this word.
const QString tinySize = QStringLiteral("tiny");

// --- JSON field helpers: absent and null read alike; a wrong type fails the entry ---

bool readString(const QJsonObject &object, const QString &key, QString &out)
{
    const QJsonValue value = object.value(key);
    // A required text: absent, null or any non-string value makes fromJson drop the whole entry.
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readInteger(const QJsonValue &value, qint64 &out)
{
    // Whether a JSON number counts as an integer is left to Json::exactInteger; when it yields no
    // value the field fails.
    const std::optional<qint64> number = Json::exactInteger(value);
    if (!number)
        return false;
    out = *number;
    return true;
}

bool readOptionalDouble(const QJsonObject &object, const QString &key, std::optional<double> &out)
{
    const QJsonValue value = object.value(key);
    // Absent and null leave `out` as none and still succeed; only a present value of another type
    // fails.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

bool readOptionalInteger(const QJsonObject &object, const QString &key, std::optional<qint64> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    qint64 number = 0;
    if (!readInteger(value, number))
        return false;
    out = number;
    return true;
}

bool readOptionalString(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool putOptionalDouble(QJsonObject &object, const QString &key, const std::optional<double> &value)
{
    if (!value)
        return true;
    // NaN or infinity can't be written as a JSON number, so it fails the whole object and, through
    // encode, the write.
    if (!std::isfinite(*value))
        return false;
    object.insert(key, *value);
    return true;
}

struct Loaded {
    QList<Entry> entries; // every entry that decoded
    bool exists = false;
    // Starts true so that a missing file counts as intact with no entries, and load returns an
    // empty list for it.
    bool intact = true; // the whole file decoded
};

Loaded read(const QString &file)
{
    Loaded loaded;
    if (!Files::itemExists(file))
        return loaded;
    loaded.exists = true;
    // From here on every early return reports the file as existing but damaged, so record will set
    // it aside.
    loaded.intact = false;

    const std::optional<QByteArray> contents = Files::readRegularFile(file);
    if (!contents)
        return loaded;
    const QJsonDocument document = QJsonDocument::fromJson(*contents);
    if (!document.isArray())
        return loaded;

    bool allDecoded = true;
    for (const QJsonValue &element : document.array()) {
        // A non-object element counts as undecodable, just like a malformed object.
        const std::optional<Entry> entry =
            element.isObject() ? Entry::fromJson(element.toObject()) : std::nullopt;
        // A bad element only clears allDecoded; the other entries are still collected, and record
        // keeps them.
        if (entry)
            loaded.entries.append(*entry);
        else
            allDecoded = false;
    }
    loaded.intact = allDecoded;
    return loaded;
}

std::optional<QByteArray> encode(const QList<Entry> &entries)
{
    QJsonArray array;
    for (const Entry &entry : entries) {
        const std::optional<QJsonObject> object = entry.toJson();
        // One entry that can't be encoded abandons the whole array, and write then leaves the file
        // as it was.
        if (!object)
            return std::nullopt;
        array.append(*object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void write(const QString &file, const Loaded &before, const QList<Entry> &entries)
{
    const std::optional<QByteArray> contents = encode(entries);
    if (!contents)
        return;
    // Only a file that exists and failed to decode is moved; a missing or intact file is
    // overwritten in place.
    if (before.exists && !before.intact) {
        // Whatever could not be read stays in the set-aside copy instead of being lost.
        const QString aside = Files::moveAsideUnreadable(file);
        if (aside.isEmpty()) {
            qWarning("Training history %s can't be read nor moved aside; left unchanged",
                     qPrintable(file));
            return;
        }
        qWarning("Training history %s could not be read completely; kept as %s",
                 qPrintable(file), qPrintable(aside));
    }
    // A failed write is only logged; record still returns its hint from the entries in memory.
    if (!Files::writeFileAtomically(file, *contents))
        qWarning("Training history %s could not be written", qPrintable(file));
}

// The least growth in recordings after `reference` for a training to count.
bool countsAfter(qint64 recordings, qint64 reference)
{
    // The growth needed is 5 % of the reference, rounded up, but at least 40. A reference of 1000
    // needs 1050 recordings; a reference of 200 needs 240, because 10 is below 40.
    const auto relative = static_cast<qint64>(std::ceil(static_cast<double>(reference) * 0.05));
    const qint64 growth = std::max<qint64>(40, relative);
    qint64 needed = 0;
    // A reference so large that adding the growth would overflow qint64 can't be exceeded, so the
    // run does not count.
    if (__builtin_add_overflow(reference, growth, &needed))
        return false;
    return recordings >= needed;
}

QString hintText(double before, double recent, double gain, bool isBase)
{
    // The 5 matches the window in plateauHint. Numbers get a decimal comma and one place, and a
    // negative gain shows as 0.
    QString text = QStringLiteral("Seit ") + QString::number(5)
        + QStringLiteral(" Trainings mit jeweils neuen Aufnahmen keine spürbare Verbesserung "
                         "mehr (bester Wert früher ")
        + formatFixedWithComma(before, 1) + QStringLiteral(" %, seitdem ")
        + formatFixedWithComma(recent, 1) + QStringLiteral(" %; Gewinn ")
        + formatFixedWithComma(std::max(0.0, gain), 1)
        + QStringLiteral(" Punkte). Das Modell wirkt ausgereizt \u2013 weitere Aufnahmen "
                         "bringen vermutlich wenig.");
    // The larger model worth trying after base is the next size up.
    if (isBase)
        text += QStringLiteral(" Ein größeres Modell (") + toString(ModelSize::small)
            + QStringLiteral(") könnte noch mehr herausholen.");
    return text;
}

} // namespace

QString Entry::sizeOrTiny() const
{
    return size.value_or(tinySize);
}

std::optional<QJsonObject> Entry::toJson() const
{
    QJsonObject object;
    // The keys match the ones fromJson reads. The date goes out as formatDate text, and optionals
    // without a value are left out.
    object.insert(QStringLiteral("model"), model);
    object.insert(QStringLiteral("person"), person);
    object.insert(QStringLiteral("date"), formatDate(date));
    object.insert(QStringLiteral("recordings"), recordings);
    if (size)
        object.insert(QStringLiteral("size"), *size);
    if (sentences)
        object.insert(QStringLiteral("sentences"), *sentences);
    // The && chain stops at the first non-finite value, and the whole object is then dropped.
    const bool finite = putOptionalDouble(object, QStringLiteral("validationError"), validationError)
        && putOptionalDouble(object, QStringLiteral("testListError"), testListError)
        && putOptionalDouble(object, QStringLiteral("audioMinutes"), audioMinutes)
        && putOptionalDouble(object, QStringLiteral("testWordsError"), testWordsError)
        && putOptionalDouble(object, QStringLiteral("testSentencesError"), testSentencesError)
        && putOptionalDouble(object, QStringLiteral("trainMinutes"), trainMinutes);
    if (!finite)
        return std::nullopt;
    return object;
}

std::optional<Entry> Entry::fromJson(const QJsonObject &object)
{
    Entry entry;
    QString date;
    // model, person, date and recordings are required; any missing or mistyped one rejects the
    // entry.
    if (!readString(object, QStringLiteral("model"), entry.model)
        || !readString(object, QStringLiteral("person"), entry.person)
        || !readString(object, QStringLiteral("date"), date)
        || !readInteger(object.value(QStringLiteral("recordings")), entry.recordings))
        return std::nullopt;
    const std::optional<QDateTime> parsed = parseDate(date);
    if (!parsed)
        return std::nullopt;
    entry.date = *parsed;
    // Optional fields may be absent or null, but a present value of the wrong type still rejects
    // the entry.
    if (!readOptionalDouble(object, QStringLiteral("validationError"), entry.validationError)
        || !readOptionalDouble(object, QStringLiteral("testListError"), entry.testListError)
        || !readOptionalString(object, QStringLiteral("size"), entry.size)
        || !readOptionalDouble(object, QStringLiteral("audioMinutes"), entry.audioMinutes)
        || !readOptionalInteger(object, QStringLiteral("sentences"), entry.sentences)
        || !readOptionalDouble(object, QStringLiteral("testWordsError"), entry.testWordsError)
        || !readOptionalDouble(object, QStringLiteral("testSentencesError"), entry.testSentencesError)
        || !readOptionalDouble(object, QStringLiteral("trainMinutes"), entry.trainMinutes))
        return std::nullopt;
    return entry;
}

QString formatDate(const QDateTime &date)
{
    // Converted to UTC and written without milliseconds: 16:05:09.7 at +02:00 comes out as
    // 14:05:09Z.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> parseDate(const QString &text)
{
    // The pattern must cover the whole text. Fractional seconds are refused, and T and Z may be
    // either case.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(?:([Zz])|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // Out-of-range parts such as month 13, 24:00:00 or second 60 fail here instead of rolling
    // over.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    // Group 7 is the Z; without it the sign and offset groups are set. For 16:05:09+02:00 the
    // offset is 7200 s, and subtracting it below gives 14:05:09 UTC.
    if (!match.hasCaptured(7)) {
        const int hours = number(9);
        const int minutes = number(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(8) == u"-" ? -1 : 1);
    }
    // Offsets beyond the +-14 hours a QTimeZone takes are valid here too.
    const QDateTime utc = QDateTime(day, time, Qt::UTC).addSecs(-offsetSeconds);
    // A date that can't be written back in four-digit years would make the whole file
    // unreadable the next time.
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        return std::nullopt;
    return utc;
}

QString historyFilePath()
{
    return dataFolderPath() + QStringLiteral("/training-history.json");
}

QString personKey(const QString &modelName)
{
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(modelName);
    return (split ? split->name : modelName).toLower();
}

QList<Entry> load(const QString &file)
{
    Loaded loaded = read(file);
    // Unlike record, load returns nothing when even one entry is flawed, never a partial list.
    if (!loaded.intact)
        return {};
    return loaded.entries;
}

QList<Entry> load()
{
    return load(historyFilePath());
}

void sortByDate(QList<Entry> &entries)
{
    // Stable, so entries within the same second keep their file order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.date < b.date; });
}

std::optional<QString> record(const QString &file, const FinishedRun &run, const QDateTime &now)
{
    const Loaded before = read(file);
    // An unreadable entry is not carried over, but the file it sits in is set aside whole.
    QList<Entry> entries = before.entries;
    // Any earlier entry with this exact model name is dropped, and the new entry is appended at
    // the end.
    entries.removeIf([&run](const Entry &entry) { return entry.model == run.model; });

    Entry entry;
    entry.model = run.model;
    entry.person = personKey(run.model);
    // Cut to whole seconds in UTC, so the stored entry equals what formatDate and parseDate give
    // back on the next read.
    entry.date = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), QTimeZone::utc());
    entry.recordings = run.recordings;
    entry.validationError = run.validationError;
    entry.testListError = run.testListError;
    entry.size = toString(run.size);
    entry.audioMinutes = run.audioMinutes;
    entry.sentences = run.sentences;
    entry.testWordsError = run.testWordsError;
    entry.testSentencesError = run.testSentencesError;
    entry.trainMinutes = run.trainMinutes;
    entries.append(entry);

    // The hint is computed from the in-memory list whether or not the write succeeded.
    write(file, before, entries);

    QList<Entry> selection;
    const QString size = toString(run.size);
    // Persons are matched ignoring case. Sizes must match exactly, and entries without a size read
    // as tiny.
    for (const Entry &candidate : entries) {
        if (equalIgnoringCase(candidate.person, entry.person)
            && candidate.sizeOrTiny() == size)
            selection.append(candidate);
    }
    sortByDate(selection);
    // Only a base run gets the suggestion of the next size up in the hint text.
    return plateauHint(selection, run.size == ModelSize::base);
}

std::optional<QString> record(const FinishedRun &run, const QDateTime &now)
{
    return record(historyFilePath(), run, now);
}

std::optional<QString> plateauHint(const QList<Entry> &entries, bool isBase)
{
    // The five newest counted runs form the recent window, and at least one older counted run must
    // exist to compare against.
    constexpr qsizetype window = 5;

    QList<Entry> counted;
    for (const Entry &entry : entries) {
        // Each run is compared with the last counted run, not with its direct predecessor. With
        // recordings 100, 120, 150 and 200: 120 is skipped, 150 counts (100 + 40), and 200 needs
        // 190, so it counts too.
        if (counted.isEmpty() || countsAfter(entry.recordings, counted.last().recordings))
            counted.append(entry);
    }
    if (counted.size() < window + 1)
        return std::nullopt;

    using Metric = std::optional<double> Entry::*;
    // The test-list error is tried first; if it still shows a real gain, the validation error may
    // yet trigger the hint.
    for (Metric metric : {&Entry::testListError, &Entry::validationError}) {
        QList<double> values;
        for (const Entry &entry : counted) {
            if (entry.*metric)
                values.append(*(entry.*metric));
        }
        // A metric missing on any counted run is skipped rather than judged on part of the runs.
        if (values.size() != counted.size())
            continue;
        // With six counted values of 12.0, 11.8, 11.9, 11.7, 11.75 and 11.6, before is 12.0 and
        // recent is 11.6. The gain of 0.4 is below 0.5, so a hint is returned.
        const auto split = values.cend() - window;
        const double before = *std::min_element(values.cbegin(), split);
        const double recent = *std::min_element(split, values.cend());
        const double gain = before - recent;
        if (gain < 0.5)
            return hintText(before, recent, gain, isBase);
    }
    return std::nullopt;
}

} // namespace Halvora::TrainingHistory
