/*
 * Converts the phone's practice file between the PracticeFile structs and JSON, and reads and
 * writes it on disk. Writing runs toJson on the file and on each HardWord and PracticeSentence,
 * pretty-prints the result and replaces the file atomically. Reading goes the other way, through
 * decode and the fromJson functions. Parsing is all-or-nothing: one missing key or wrong type
 * anywhere, down to a single list element, gives none for the whole file. Dates are written by
 * formatDate in exactly the form parseDate accepts, so a written file reads back.
 */
#include "PracticeFile.h"

#include "platform/FileServices.h"
#include "platform/JsonNumbers.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace Halvora {

namespace {

// The phone reads whole-second internet date-times; fractions or a missing zone are refused.
std::optional<QDateTime> parseDate(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Static, so the pattern is compiled once; the anchors make the whole text match, so a time
    // with milliseconds or without a zone fails here before Qt's looser ISO parser sees it.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    const QString text = value.toString();
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Catches text the pattern lets through but the calendar does not, such as month 13 or day 32.
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    // Written back in UTC, the year must still have four digits, or the phone can't read it.
    const int year = date.toUTC().date().year();
    // For example, a time just after midnight in year 1 with a +01:00 offset falls before year 1
    // in UTC and is refused.
    if (year < 1 || year > 9999)
        return std::nullopt;
    return date;
}

QString formatDate(const QDateTime &date)
{
    QDateTime utc = date.toUTC();
    // Drops the milliseconds. With the UTC conversion, Qt writes the zone as Z, so 10:15:30.750 at
    // +02:00 comes out as 08:15:30Z, the whole-second form parseDate requires.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

// An empty array is a valid, empty list; any element that is not a string rejects the whole list.
std::optional<QStringList> parseStrings(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

// One element that fails Record::fromJson rejects the whole list, so a list never loads with some
// entries left out.
template<typename Record>
std::optional<QList<Record>> parseRecords(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue &item : value.toArray()) {
        const std::optional<Record> record = Record::fromJson(item);
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

template<typename Record>
QJsonArray recordsToJson(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

} // namespace

QJsonObject HardWord::toJson() const
{
    return QJsonObject{
        {QStringLiteral("word"), word},
        {QStringLiteral("seen"), seen},
        {QStringLiteral("missed"), missed},
        {QStringLiteral("heard"), QJsonArray::fromStringList(heard)},
    };
}

// All four keys are read before any is checked, and one failing check returns none. seen and
// missed must pass Json::exactInteger, and heard must be an array of strings.
std::optional<HardWord> HardWord::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue word = object.value(QStringLiteral("word"));
    const std::optional<qint64> seen = Json::exactInteger(object.value(QStringLiteral("seen")));
    const std::optional<qint64> missed = Json::exactInteger(object.value(QStringLiteral("missed")));
    const std::optional<QStringList> heard = parseStrings(object.value(QStringLiteral("heard")));
    if (!word.isString() || !seen || !missed || !heard)
        return std::nullopt;
    return HardWord{word.toString(), *seen, *missed, *heard};
}

QJsonObject PracticeSentence::toJson() const
{
    return QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("word"), word}};
}

std::optional<PracticeSentence> PracticeSentence::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue text = object.value(QStringLiteral("text"));
    const QJsonValue word = object.value(QStringLiteral("word"));
    if (!text.isString() || !word.isString())
        return std::nullopt;
    return PracticeSentence{text.toString(), word.toString()};
}

// Hashes the same fields the defaulted operator== compares, so equal values hash equally and the
// type can serve as a QSet or QHash key.
size_t qHash(const HardWord &word, size_t seed)
{
    return qHashMulti(seed, word.word, word.seen, word.missed, word.heard);
}

size_t qHash(const PracticeSentence &sentence, size_t seed)
{
    return qHashMulti(seed, sentence.text, sentence.word);
}

QString PracticeFile::fileName(const QString &modelName)
{
    return QStringLiteral("NeueSaetze-") + modelName + QStringLiteral(".json");
}

// createdAt goes through formatDate, so it is always stored in UTC with whole seconds.
QJsonObject PracticeFile::toJson() const
{
    QJsonObject object{
        {QStringLiteral("version"), version},
        {QStringLiteral("model"), model},
        {QStringLiteral("createdAt"), formatDate(createdAt)},
        {QStringLiteral("source"), source},
        {QStringLiteral("hardWords"), recordsToJson(hardWords)},
        {QStringLiteral("sentences"), recordsToJson(sentences)},
    };
    // No retries: the key is left out, never written as null.
    if (retry)
        object.insert(QStringLiteral("retry"), QJsonArray::fromStringList(*retry));
    return object;
}

std::optional<PracticeFile> PracticeFile::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<qint64> version = Json::exactInteger(object.value(QStringLiteral("version")));
    const QJsonValue model = object.value(QStringLiteral("model"));
    const std::optional<QDateTime> createdAt = parseDate(object.value(QStringLiteral("createdAt")));
    const QJsonValue source = object.value(QStringLiteral("source"));
    const auto hardWords = parseRecords<HardWord>(object.value(QStringLiteral("hardWords")));
    const auto sentences = parseRecords<PracticeSentence>(object.value(QStringLiteral("sentences")));
    // Every required value is checked before any field is filled, so a rejected document leaves no
    // partly built file behind.
    if (!version || !model.isString() || !createdAt || !source.isString() || !hardWords || !sentences)
        return std::nullopt;

    PracticeFile file;
    file.version = *version;
    file.model = model.toString();
    file.createdAt = *createdAt;
    file.source = source.toString();
    file.hardWords = *hardWords;
    file.sentences = *sentences;
    const QJsonValue retry = object.value(QStringLiteral("retry"));
    // An absent key and an explicit null both mean no retries. Any other value must be an array of
    // strings, or the whole file is rejected. An empty array stays a present, empty list, distinct
    // from no retries.
    if (!retry.isUndefined() && !retry.isNull()) {
        file.retry = parseStrings(retry);
        if (!file.retry)
            return std::nullopt;
    }
    return file;
}

QByteArray PracticeFile::encoded() const
{
    // QJsonObject keeps its keys sorted, so the indented form has them in ascending order.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

std::optional<PracticeFile> PracticeFile::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // A syntax error and a top-level array both give none, as does any check failing later in
    // fromJson.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

bool PracticeFile::write(const QString &path) const
{
    return Files::writeFileAtomically(path, encoded());
}

std::optional<PracticeFile> PracticeFile::read(const QString &path)
{
    // A missing or unreadable file gives none, the same result as content that fails to decode.
    const std::optional<QByteArray> contents = Files::readRegularFile(path);
    if (!contents)
        return std::nullopt;
    return decode(*contents);
}

} // namespace Halvora
