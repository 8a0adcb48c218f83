/*
 * Reads the lines the app's scripts print and turns them into values, without touching any state.
 * JSON payloads that follow a prefix become hard words, retry texts or a model comparison, and
 * plain text gives epochs, progress counts and error rates. Every reader returns std::nullopt as
 * soon as any part is malformed, never a partial result, so a caller that only sets state on a
 * value keeps what it had. The regular expressions are built on first use and kept. Cheap
 * substring checks run before them, because most lines match nothing.
 */
#include "ScriptProtocol.h"

#include "pipeline/LineSearch.h"

#include "platform/JsonNumbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace Halvora::ScriptProtocol {

namespace {

// A parse error and a top-level value that is not an object both give none: "[1]" parses but is
// rejected.
std::optional<QJsonObject> jsonObject(QStringView payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> jsonString(const QJsonValue &value)
{
    // Only a JSON string counts; a number or null gives none rather than being converted.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> jsonBool(const QJsonValue &value)
{
    // Strictly a JSON boolean: 1 or "true" gives none.
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// An optional score: absent and null give none; any other type fails the record.
bool readScore(const QJsonObject &object, const QString &key, std::optional<double> &score)
{
    // A key that is not in the object reads as undefined, so a missing score and an explicit null
    // are treated alike.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    // A string such as "0.5" fails the whole record, unlike null, which just leaves the score
    // empty.
    if (!value.isDouble())
        return false;
    score = value.toDouble();
    return true;
}

std::optional<ModelComparison::Scores> decodeScores(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ModelComparison::Scores scores;
    // Stops at the first score of the wrong type. Scores that are absent stay std::nullopt in the
    // returned Scores.
    if (!readScore(object, QStringLiteral("words"), scores.words)
        || !readScore(object, QStringLiteral("sentences"), scores.sentences)
        || !readScore(object, QStringLiteral("all"), scores.all))
        return std::nullopt;
    return scores;
}

std::optional<ModelComparison::Item> decodeItem(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto text = jsonString(object.value(QStringLiteral("text")));
    const auto oldText = jsonString(object.value(QStringLiteral("old")));
    const auto newText = jsonString(object.value(QStringLiteral("new")));
    const auto newCorrect = jsonBool(object.value(QStringLiteral("new_correct")));
    const auto oldCorrect = jsonBool(object.value(QStringLiteral("old_correct")));
    // All five fields are required. One missing or mistyped field drops the item, and
    // decodeComparison then drops the whole comparison.
    if (!text || !oldText || !newText || !newCorrect || !oldCorrect)
        return std::nullopt;
    return ModelComparison::Item{*text, *oldText, *newText, *newCorrect, *oldCorrect};
}

std::optional<double> firstNumber(const QRegularExpression &pattern, QStringView literal, QStringView line)
{
    // The literal part of the pattern is looked for first: most lines hold none.
    if (!containsText(line, literal))
        return std::nullopt;
    // Only the first match is looked at; a malformed number there is not retried further along the
    // line.
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = match.capturedView(1).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

const QRegularExpression &progressPattern()
{
    // A function-local static is initialised once, even across threads, and every call shares it.
    static const QRegularExpression pattern(QStringLiteral("^PROGRESS (\\d+)/(\\d+)$"));
    return pattern;
}

const QRegularExpression &evalErrorPattern()
{
    static const QRegularExpression pattern(QStringLiteral("'eval_wer': ([0-9.]+)"));
    return pattern;
}

const QRegularExpression &testWordsPattern()
{
    static const QRegularExpression pattern(QStringLiteral("'testwords_wer': ([0-9.]+)"));
    return pattern;
}

const QRegularExpression &testSentencesPattern()
{
    static const QRegularExpression pattern(QStringLiteral("'testsentences_wer': ([0-9.]+)"));
    return pattern;
}

std::optional<QList<HardWord>> decodeHardWords(QStringView payload)
{
    const auto object = jsonObject(payload);
    if (!object)
        return std::nullopt;
    const QJsonValue words = object->value(QStringLiteral("words"));
    if (!words.isArray())
        return std::nullopt;
    QList<HardWord> result;
    // An empty array gives an empty list, not none. One word that HardWord::fromJson rejects
    // discards the whole list.
    for (const QJsonValue &value : words.toArray()) {
        const auto word = HardWord::fromJson(value);
        if (!word)
            return std::nullopt;
        result.append(*word);
    }
    return result;
}

std::optional<QStringList> decodeRetryTexts(QStringView payload)
{
    const auto object = jsonObject(payload);
    if (!object)
        return std::nullopt;
    const QJsonValue texts = object->value(QStringLiteral("texts"));
    if (!texts.isArray())
        return std::nullopt;
    QStringList result;
    for (const QJsonValue &value : texts.toArray()) {
        // A single non-string element rejects the whole list, so a caller never sees a shortened
        // one.
        if (!value.isString())
            return std::nullopt;
        result.append(value.toString());
    }
    return result;
}

std::optional<ModelComparison> decodeComparison(QStringView payload)
{
    const auto object = jsonObject(payload);
    if (!object)
        return std::nullopt;
    const auto oldName = jsonString(object->value(QStringLiteral("old_name")));
    const auto newName = jsonString(object->value(QStringLiteral("new_name")));
    const auto count = Json::exactInteger(object->value(QStringLiteral("count")));
    const auto oldScores = decodeScores(object->value(QStringLiteral("old")));
    const auto newScores = decodeScores(object->value(QStringLiteral("new")));
    const QJsonValue items = object->value(QStringLiteral("items"));
    // All fields are read first and checked together, so any failure, including a non-array items,
    // gives none.
    if (!oldName || !newName || !count || !oldScores || !newScores || !items.isArray())
        return std::nullopt;
    ModelComparison comparison{*oldName, *newName, *count, *oldScores, *newScores, {}};
    for (const QJsonValue &value : items.toArray()) {
        const auto item = decodeItem(value);
        if (!item)
            return std::nullopt;
        comparison.items.append(*item);
    }
    return comparison;
}

std::optional<qint64> parseInteger(QStringView text)
{
    QStringView digits = text;
    // The sign is stripped only for the digit check; toLongLong below parses the original text,
    // sign included, so "-12" gives -12.
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    // A lone "+" or "-" and an empty piece end up here.
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        // Spaces and decimal points fail too: " 5" and "2.0" give none.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits that overflow 64 bits make toLongLong report failure, which gives none.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<TrainEpoch> parseEpoch(QStringView line)
{
    if (!line.startsWith(epochPrefix))
        return std::nullopt;
    // Empty pieces are skipped, so "EPOCH 2//8" still reads as 2 of 8, while "EPOCH 2/8/9" gives
    // three pieces and none.
    const QList<QStringView> pieces = line.mid(epochPrefix.size()).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto current = parseInteger(pieces[0]);
    const auto total = parseInteger(pieces[1]);
    if (!current || !total)
        return std::nullopt;
    return TrainEpoch{*current, *total};
}

std::optional<ProgressCounts> parseProgressCounts(QStringView line)
{
    // The literal prefix is checked before running the anchored pattern, which most output lines
    // would fail anyway.
    if (!line.startsWith(u"PROGRESS "))
        return std::nullopt;
    const QRegularExpressionMatch match = progressPattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool doneOK = false;
    bool totalOK = false;
    const double done = match.capturedView(1).toDouble(&doneOK);
    const double total = match.capturedView(2).toDouble(&totalOK);
    // A total of 0 gives none, which keeps the caller's done / total division finite. A done above
    // total still passes.
    if (!doneOK || !totalOK || !(total > 0))
        return std::nullopt;
    return ProgressCounts{done, total};
}

bool mayHoldErrorRate(QStringView line)
{
    // The literal that all three error-rate patterns share, so one search rules out the three
    // matches.
    return containsText(line, u"_wer': ");
}

std::optional<double> evalErrorRate(QStringView line)
{
    return firstNumber(evalErrorPattern(), u"'eval_wer': ", line);
}

std::optional<double> testWordsErrorRate(QStringView line)
{
    return firstNumber(testWordsPattern(), u"'testwords_wer': ", line);
}

std::optional<double> testSentencesErrorRate(QStringView line)
{
    return firstNumber(testSentencesPattern(), u"'testsentences_wer': ", line);
}

QString remainingTimeText(double seconds)
{
    // Halves round away from zero. Not a number counts as nothing left; absurd lengths
    // are capped rather than overflowing.
    const double minutes = std::round(seconds / 60.0);
    // Written as !(> 0) so that zero, negative values and NaN all take this branch.
    if (!(minutes > 0))
        return QStringLiteral("weniger als 1 Minute");
    if (minutes == 1)
        return QStringLiteral("1 Minute");
    if (minutes < 60)
        return QString::number(qint64(minutes)) + QStringLiteral(" Minuten");
    // Half the qint64 maximum, so converting a huge double never overflows the integer. Example:
    // 5460 s gives 91 minutes, which reads "1 Std. 31 Min.".
    constexpr double cap = double(std::numeric_limits<qint64>::max() / 2);
    const qint64 whole = minutes >= cap ? qint64(cap) : qint64(minutes);
    return QString::number(whole / 60) + QStringLiteral(" Std. ") + QString::number(whole % 60)
        + QStringLiteral(" Min.");
}

} // namespace Halvora::ScriptProtocol
