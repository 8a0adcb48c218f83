/*
 * Pins the text contract between the app and its Python scripts. It covers how remaining seconds
 * are worded, which output lines count as progress, epoch or error-rate reports, and which JSON
 * payloads decode into hard words, retry texts and model comparisons. Each test is a table of
 * inputs and expected results, looped under SCOPED_TRACE so a failing row names itself. The
 * parsers are held to a strict form: any change in case, spacing, number form, key or value type
 * must give std::nullopt rather than a partial value.
 */
#include "pipeline/ScriptProtocol.h"

#include "TestSupport.h"

#include <cmath>
#include <limits>

using namespace Halvora;
using namespace Halvora::ScriptProtocol;

namespace HalvoraTest {
namespace {

TEST(ScriptProtocolTest, RemainingTimeTexts)
{
    // The rows fix rounding to the nearest minute, with halves going up. 89 s is 1.48 min and
    // stays "1 Minute", while 90 s is 1.5 min and becomes "2 Minuten". 3570 s rounds to 60 min and
    // so already takes the hours form. Negative and NaN inputs fall to the shortest text.
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {-5, "weniger als 1 Minute"},
        {0, "weniger als 1 Minute"},
        {29, "weniger als 1 Minute"},
        {30, "1 Minute"},
        {89, "1 Minute"},
        {90, "2 Minuten"},
        {900, "15 Minuten"},
        {59 * 60 + 29, "59 Minuten"},
        {59.5 * 60, "1 Std. 0 Min."},
        {90.5 * 60, "1 Std. 31 Min."},
        {25 * 3600, "25 Std. 0 Min."},
        {std::nan(""), "weniger als 1 Minute"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(remainingTimeText(c.seconds), QString::fromUtf8(c.text));
    }
    // Beyond any real training: a text, not an overflow.
    EXPECT_TRUE(remainingTimeText(std::numeric_limits<double>::infinity()).endsWith(QStringLiteral(" Min.")));
}

TEST(ScriptProtocolTest, ProgressLines)
{
    // Only the exact form "PROGRESS <digits>/<digits>" is accepted, with one space and nothing
    // after it. Done may exceed total (120/100), but a zero total, a sign, a fraction, a prefix or
    // a lowercase keyword gives no counts.
    const struct {
        const char *line;
        std::optional<std::pair<double, double>> counts;
    } cases[] = {
        {"PROGRESS 50/100", std::pair(50.0, 100.0)},
        {"PROGRESS 120/100", std::pair(120.0, 100.0)},
        {"PROGRESS 0/1", std::pair(0.0, 1.0)},
        {"PROGRESS 3/0", std::nullopt},
        {"progress 50/100", std::nullopt},
        {"PROGRESS 50 / 100", std::nullopt},
        {"PROGRESS 50/100 ", std::nullopt},
        {"PROGRESS -5/100", std::nullopt},
        {"PROGRESS 5.5/100", std::nullopt},
        {"Step PROGRESS 5/100", std::nullopt},
        {"PROGRESS  5/100", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const auto counts = parseProgressCounts(QString::fromUtf8(c.line));
        // ASSERT rather than EXPECT, because the next lines dereference both optionals and must
        // not run when only one holds a value.
        ASSERT_EQ(counts.has_value(), c.counts.has_value());
        if (counts) {
            EXPECT_EQ(counts->done, c.counts->first);
            EXPECT_EQ(counts->total, c.counts->second);
        }
    }
}

TEST(ScriptProtocolTest, EpochLines)
{
    // Empty pieces between slashes are tolerated, as "/2//8/" shows, but exactly two integers must
    // remain. The qint64 maximum is the largest epoch accepted, and one more must be rejected
    // rather than wrap around.
    const struct {
        const char *line;
        std::optional<TrainEpoch> epoch;
    } cases[] = {
        {"EPOCH 2/8", TrainEpoch{2, 8}},
        {"EPOCH 9/8", TrainEpoch{9, 8}},
        {"EPOCH /2//8/", TrainEpoch{2, 8}},
        {"EPOCH 9223372036854775807/1", TrainEpoch{std::numeric_limits<qint64>::max(), 1}},
        {"EPOCH 9223372036854775808/1", std::nullopt},
        {"EPOCH 2/8 von 8", std::nullopt},
        {"EPOCH 2", std::nullopt},
        {"EPOCH 2/8/9", std::nullopt},
        {"EPOCH 2.0/8", std::nullopt},
        {"EPOCH  2/8", std::nullopt},
        {"EPOCH a/b", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseEpoch(QString::fromUtf8(c.line)), c.epoch);
    }
}

TEST(ScriptProtocolTest, ErrorRatesFromDictionaryLines)
{
    // Keys are found only in the single-quoted dictionary form; a double-quoted key or a bare
    // "'eval_wer':12.5" outside braces gives nothing. A value must be a non-negative decimal, and
    // an integer such as 7 reads as 7.0. When a key appears twice the first value wins (9.5, not
    // 8.0). A missing key leaves only that rate unset.
    const struct {
        const char *line;
        std::optional<double> eval, words, sentences;
    } cases[] = {
        {"{'eval_loss': 0.41, 'eval_wer': 12.5, 'eval_runtime': 3.2, 'epoch': 3.0}", 12.5, {}, {}},
        {"{'eval_wer': 12.5, 'testwords_wer': 20.0}", 12.5, 20.0, {}},
        {"{'testwords_wer': 7, 'testsentences_wer': 3.25}", {}, 7.0, 3.25},
        {"{'eval_wer': 1.2.3}", {}, {}, {}},
        {"{'eval_wer': .}", {}, {}, {}},
        {"{'eval_wer': -4.0}", {}, {}, {}},
        {"{\"eval_wer\": 12.5}", {}, {}, {}},
        {"{'eval_wer': 9.5} {'eval_wer': 8.0}", 9.5, {}, {}},
        {"Epoch 3: 'eval_wer':12.5", {}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(evalErrorRate(line), c.eval);
        EXPECT_EQ(testWordsErrorRate(line), c.words);
        EXPECT_EQ(testSentencesErrorRate(line), c.sentences);
    }
}

TEST(ScriptProtocolTest, HardWordPayloadsNeedEveryKeyWithItsType)
{
    // Extra keys in an entry or at the top level are ignored, and the second entry's large count
    // must come back exactly as a 64-bit integer.
    const auto words = decodeHardWords(
        uR"({"words": [{"word": "Kuchen", "seen": 4, "missed": 2, "heard": ["Kuhchen", "Kuchn"]},
                       {"word": "Öl", "seen": 9007199254740993, "missed": 0, "heard": [], "extra": 1}],
            "version": 2})");
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), 2);
    EXPECT_EQ(words->at(0), (HardWord{QStringLiteral("Kuchen"), 4, 2, {QStringLiteral("Kuhchen"), QStringLiteral("Kuchn")}}));
    EXPECT_EQ(words->at(1).seen, 9007199254740993LL);

    // Each payload lacks a required key, gives one a wrong type, has the wrong outer shape or is
    // not complete JSON. All must fail as a whole rather than drop the bad entry.
    for (const char16_t *bad : {
             u"{\"words\": [{\"word\": \"Kuchen\", \"seen\": 4, \"missed\": 2}]}",
             u"{\"words\": [{\"word\": \"Kuchen\", \"seen\": 4.5, \"missed\": 2, \"heard\": []}]}",
             u"{\"words\": [{\"word\": \"Kuchen\", \"seen\": \"4\", \"missed\": 2, \"heard\": []}]}",
             u"{\"words\": [{\"word\": 7, \"seen\": 4, \"missed\": 2, \"heard\": []}]}",
             u"{\"words\": [{\"word\": \"Kuchen\", \"seen\": 4, \"missed\": 2, \"heard\": [1]}]}",
             u"{\"words\": {}}",
             u"{}",
             u"[]",
             u"{\"words\": [",
             u"",
         }) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_EQ(decodeHardWords(QString::fromUtf16(bad)), std::nullopt);
    }
}

TEST(ScriptProtocolTest, RetryPayloads)
{
    EXPECT_EQ(decodeRetryTexts(u"{\"texts\": [\"Guten Morgen.\", \"Wie spät ist es?\"]}"),
              (QStringList{QStringLiteral("Guten Morgen."), QStringLiteral("Wie spät ist es?")}));
    EXPECT_EQ(decodeRetryTexts(u"{\"texts\": []}"), QStringList());
    // Unlike the empty list above, which decodes to an empty QStringList, these must give no list
    // at all: a non-string element, the wrong key, a null list or text that is not JSON.
    for (const char16_t *bad : {u"{\"texts\": [\"a\", 2]}", u"{\"text\": []}", u"{\"texts\": null}", u"nicht json"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_EQ(decodeRetryTexts(QString::fromUtf16(bad)), std::nullopt);
    }
}

// Shared by both comparison tests. The new scores leave "sentences" null and omit "all", and the
// second item carries an extra "score" key, so the payload walks the optional paths while still
// decoding.
const char16_t *const fullComparison =
    uR"({"old_name": "Ilse-V2", "new_name": "Ilse-V3", "count": 2,
         "old": {"words": 20.0, "sentences": 10.5, "all": 15.25},
         "new": {"words": 10.0, "sentences": null},
         "items": [{"text": "Kuchen", "old": "Kuhchen", "new": "Kuchen", "new_correct": true, "old_correct": false},
                   {"text": "Guten Morgen", "old": "Guten Morgen", "new": "Gute Morgen", "new_correct": false,
                    "old_correct": true, "score": 1}]})";

TEST(ScriptProtocolTest, AComparisonDecodesWithOptionalScores)
{
    const auto comparison = decodeComparison(fullComparison);
    ASSERT_TRUE(comparison);
    EXPECT_EQ(comparison->oldName, QStringLiteral("Ilse-V2"));
    EXPECT_EQ(comparison->newName, QStringLiteral("Ilse-V3"));
    EXPECT_EQ(comparison->count, 2);
    EXPECT_EQ(comparison->oldScores, (ModelComparison::Scores{20.0, 10.5, 15.25}));
    // A null score and a missing one both read as std::nullopt.
    EXPECT_EQ(comparison->newScores, (ModelComparison::Scores{10.0, std::nullopt, std::nullopt}));
    ASSERT_EQ(comparison->items.size(), 2);
    EXPECT_EQ(comparison->items[0], (ModelComparison::Item{QStringLiteral("Kuchen"), QStringLiteral("Kuhchen"),
                                                           QStringLiteral("Kuchen"), true, false}));
    // An item's id is its text.
    EXPECT_EQ(comparison->items[1].id(), QStringLiteral("Guten Morgen"));

    const auto emptyOld = decodeComparison(
        u"{\"old_name\": \"a\", \"new_name\": \"b\", \"count\": 0, \"old\": {}, \"new\": {}, \"items\": []}");
    ASSERT_TRUE(emptyOld);
    // Empty score objects decode to a default Scores, not to a failure.
    EXPECT_EQ(emptyOld->oldScores, ModelComparison::Scores{});
}

TEST(ScriptProtocolTest, AComparisonWithoutARequiredKeyOrTypeDoesNotDecode)
{
    const QString full = QString::fromUtf16(fullComparison);
    // Each row edits fullComparison by plain text replacement and breaks exactly one rule: a
    // renamed key, a fractional or quoted count, a quoted score, a null score object, a removed
    // flag or a number where a bool belongs.
    const struct {
        const char *what;
        QString from;
        QString to;
    } cases[] = {
        {"no items", QStringLiteral("\"items\""), QStringLiteral("\"rows\"")},
        {"no count", QStringLiteral("\"count\""), QStringLiteral("\"anzahl\"")},
        {"count with a fraction", QStringLiteral("\"count\": 2"), QStringLiteral("\"count\": 2.5")},
        {"count as text", QStringLiteral("\"count\": 2"), QStringLiteral("\"count\": \"2\"")},
        {"score as text", QStringLiteral("\"words\": 20.0"), QStringLiteral("\"words\": \"20\"")},
        {"old not an object", QStringLiteral("\"old\": {\"words\": 20.0, \"sentences\": 10.5, \"all\": 15.25}"),
         QStringLiteral("\"old\": null")},
        {"item without old_correct", QStringLiteral(", \"old_correct\": false"), QString()},
        {"correct flag as number", QStringLiteral("\"new_correct\": true"), QStringLiteral("\"new_correct\": 1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString payload = full;
        // Guards the table itself. If a `from` text no longer occurs in fullComparison, replace
        // would change nothing and the row would test the valid payload.
        ASSERT_TRUE(payload.contains(c.from));
        payload.replace(c.from, c.to);
        EXPECT_EQ(decodeComparison(payload), std::nullopt);
    }
}

} // namespace
} // namespace HalvoraTest
