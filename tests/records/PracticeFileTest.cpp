/*
 * Tests PracticeFile and HardWord: the file name for a model, JSON encoding and decoding, which
 * documents decode accepts, and writing to and reading from disk. sample builds a file with every
 * field set except retry. withKeyChanged edits its encoded bytes by plain text replacement, so
 * each case alters one key or value of an otherwise valid document. decode returns nullopt for
 * anything it refuses, and a decoded file must compare equal to the file that was encoded.
 */
#include "records/PracticeFile.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace Halvora;
using HalvoraTest::TempDirTest;

namespace {

PracticeFile sample()
{
    PracticeFile file;
    file.model = QStringLiteral("Ilse-V3");
    // Whole seconds in UTC, since decode refuses a date with a fraction of a second.
    file.createdAt = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
    file.source = QStringLiteral("Satzbank");
    // The 7 is written as "seen", and the mistyped cases below search for that text.
    file.hardWords = {HardWord{QStringLiteral("Straße"), 7, 3, {QStringLiteral("Strasse"), QStringLiteral("Strafe")}},
                      HardWord{QStringLiteral("schön"), 2, 2, {}}};
    file.sentences = {PracticeSentence{QStringLiteral("Die Straße ist nass."), QStringLiteral("Straße")},
                      PracticeSentence{QStringLiteral("Heute scheint die Sonne."), QString()}};
    return file;
}

QByteArray withKeyChanged(const QByteArray &json, const char *from, const char *to)
{
    QByteArray changed = json;
    // Every occurrence is replaced, so a pattern must occur once to change a single field.
    // "\"seen\": 7" is unique because the second word is seen 2 times.
    changed.replace(from, to);
    return changed;
}

} // namespace

TEST(PracticeFile, NameCarriesTheFullModelName)
{
    EXPECT_EQ(PracticeFile::fileName(QStringLiteral("Ilse-V3")), QStringLiteral("NeueSaetze-Ilse-V3.json"));
}

TEST(PracticeFile, JsonRoundTripKeepsEveryField)
{
    PracticeFile file = sample();
    // An absent retry, a filled one and an empty one each survive the round trip unchanged.
    EXPECT_EQ(PracticeFile::decode(file.encoded()), file);
    file.retry = QStringList{QStringLiteral("Der Hund bellt."), QStringLiteral("Wo ist die Katze?")};
    EXPECT_EQ(PracticeFile::decode(file.encoded()), file);
    file.retry = QStringList{};
    EXPECT_EQ(PracticeFile::decode(file.encoded()), file);
}

TEST(PracticeFile, EncodingIsPrettySortedAndInUtc)
{
    PracticeFile file = sample();
    // 15:05:09.700 at UTC+1 is written as 14:05:09Z: the time is converted to UTC and the
    // milliseconds dropped.
    file.createdAt = QDateTime(QDate(2025, 3, 1), QTime(15, 5, 9, 700), QTimeZone(3600));
    const QByteArray json = file.encoded();
    const QString text = QString::fromUtf8(json);
    EXPECT_TRUE(text.contains(QStringLiteral("\"createdAt\": \"2025-03-01T14:05:09Z\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"word\": \"Straße\"")));
    // Keys, nested ones included, appear in sorted order; each must be found after the one before.
    const char *order[] = {"\"createdAt\"", "\"hardWords\"", "\"heard\"", "\"missed\"", "\"seen\"",
                           "\"word\"", "\"model\"", "\"sentences\"", "\"text\"", "\"source\"", "\"version\""};
    qsizetype last = -1;
    for (const char *key : order) {
        SCOPED_TRACE(key);
        const qsizetype at = json.indexOf(key, last + 1);
        EXPECT_GT(at, last);
        last = at;
    }
    // Pretty printing spreads the document over many lines.
    EXPECT_GT(json.count('\n'), 10);
}

TEST(PracticeFile, RetryIsLeftOutWhenAbsent)
{
    PracticeFile file = sample();
    // When retry is unset, the key is missing from the JSON entirely.
    EXPECT_FALSE(file.toJson().contains(QStringLiteral("retry")));
    file.retry = QStringList{QStringLiteral("Noch einmal bitte.")};
    const QJsonValue retry = file.toJson().value(QStringLiteral("retry"));
    ASSERT_TRUE(retry.isArray());
    EXPECT_EQ(retry.toArray().first().toString(), QStringLiteral("Noch einmal bitte."));
}

TEST(PracticeFile, MissingOrMistypedKeysMakeTheDocumentUnreadable)
{
    const QByteArray good = sample().encoded();
    ASSERT_TRUE(PracticeFile::decode(good));
    struct Case {
        const char *name;
        QByteArray json;
        bool readable;
    };
    // Missing required keys, wrong types, fractional integers, fractional-second dates and numeric
    // dates are refused. A null retry, an unknown key and a date with an offset are accepted.
    const Case cases[] = {
        {"no version", withKeyChanged(good, "\"version\"", "\"versio\""), false},
        {"seen as text", withKeyChanged(good, "\"seen\": 7", "\"seen\": \"7\""), false},
        {"seen as fraction", withKeyChanged(good, "\"seen\": 7", "\"seen\": 7.5"), false},
        {"no heard", withKeyChanged(good, "\"heard\"", "\"hear\""), false},
        {"sentence without word", withKeyChanged(good, "\"word\": \"\"", "\"wort\": \"\""), false},
        {"date with fractions",
         withKeyChanged(good, "2025-03-01T14:05:09Z", "2025-03-01T14:05:09.5Z"), false},
        {"date as number", withKeyChanged(good, "\"2025-03-01T14:05:09Z\"", "1740837909"), false},
        {"retry null", withKeyChanged(good, "\"source\"", "\"retry\": null, \"source\""), true},
        {"retry of numbers", withKeyChanged(good, "\"source\"", "\"retry\": [1], \"source\""), false},
        {"extra key", withKeyChanged(good, "\"source\"", "\"extra\": {\"a\": 1}, \"source\""), true},
        {"date with offset", withKeyChanged(good, "2025-03-01T14:05:09Z", "2025-03-01T15:05:09+01:00"), true},
        {"not an object", "[1, 2]", false},
        {"not JSON", "{\"version\": ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PracticeFile::decode(c.json).has_value(), c.readable);
    }
    const auto shifted = PracticeFile::decode(withKeyChanged(good, "2025-03-01T14:05:09Z", "2025-03-01T15:05:09+01:00"));
    ASSERT_TRUE(shifted);
    // 15:05:09+01:00 reads back as the sample's 14:05:09 UTC.
    EXPECT_EQ(shifted->createdAt, sample().createdAt);
    // A null retry reads as an absent one.
    EXPECT_EQ(PracticeFile::decode(withKeyChanged(good, "\"source\"", "\"retry\": null, \"source\""))->retry, std::nullopt);
}

TEST(PracticeFile, HardWordsFromTheScriptNeedAllFourKeys)
{
    EXPECT_TRUE(HardWord::fromJson(QJsonDocument::fromJson(R"({"word":"Ofen","seen":3,"missed":1,"heard":["offen"]})").object()));
    // Without "heard" the hard word is refused, though the other three keys are there.
    EXPECT_FALSE(HardWord::fromJson(QJsonDocument::fromJson(R"({"word":"Ofen","seen":3,"missed":1})").object()));
    // Equal hard words hash equally.
    EXPECT_EQ(qHash(HardWord{"a", 1, 2, {"b"}}), qHash(HardWord{"a", 1, 2, {"b"}}));
}

class PracticeFileOnDisk : public TempDirTest {};

TEST_F(PracticeFileOnDisk, WritesAndReadsBack)
{
    const QString target = path("Ilse/" + PracticeFile::fileName(QStringLiteral("Ilse-V3")));
    PracticeFile file = sample();
    file.retry = QStringList{QStringLiteral("Noch einmal bitte.")};
    ASSERT_TRUE(file.write(target));
    EXPECT_EQ(PracticeFile::read(target), file);
    // The bytes on disk are exactly those of encoded().
    EXPECT_EQ(HalvoraTest::readFile(target), file.encoded());
    // A missing file reads as nullopt.
    EXPECT_EQ(PracticeFile::read(path("missing.json")), std::nullopt);
}

// Written back in UTC, these would need a year with other than four digits.
TEST(PracticeFile, DatesThatCannotBeWrittenBackAreRefused)
{
    const QByteArray good = sample().encoded();
    struct Case {
        const char *date;
        bool readable;
    };
    // In UTC, the first date is 23:30 on the last day of year 0 and the second is 00:30 of year
    // 10000, so both are refused. The other two stay within years 1 to 9999.
    const Case cases[] = {
        {"0001-01-01T00:30:00+01:00", false},
        {"9999-12-31T23:30:00-01:00", false},
        {"0001-01-01T00:30:00-01:00", true},
        {"9999-12-31T23:30:00+01:00", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        const auto file = PracticeFile::decode(withKeyChanged(good, "2025-03-01T14:05:09Z", c.date));
        EXPECT_EQ(file.has_value(), c.readable);
        if (file) {
            // An accepted date survives another encode and decode.
            EXPECT_EQ(PracticeFile::decode(file->encoded()), file);
        }
    }
}
