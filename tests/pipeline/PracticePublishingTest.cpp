/*
 * Tests PracticePublishing::publish, which writes a NeueSaetze-<model>.json file into the person's
 * folder under Mac/WhisperModelle and records the included sentences as sent to that person. Each
 * test builds a Request from a fixed UTC time and model "Ilse-V3", calls publish directly, and
 * checks the Outcome, the raw JSON text and the sent-sentences record. The fixture empties the
 * Trash and removes the sent-sentences file before and after each test, so no test sees sentences
 * recorded by another.
 */
#include "pipeline/PracticePublishing.h"

#include "records/SentSentences.h"

#include "PlacingTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

class PracticePublishingTest : public PipelineFolderTest {
protected:
    void SetUp() override
    {
        PipelineFolderTest::SetUp();
        QFile::remove(SentSentences::defaultPath());
    }
    void TearDown() override
    {
        QFile::remove(SentSentences::defaultPath());
        PipelineFolderTest::TearDown();
    }

    QString mac() const { return path(QStringLiteral("Mac")); }
    // The person folder comes from the model name: "Ilse-V3" is written under Ilse as
    // NeueSaetze-Ilse-V3.json.
    QString file() const { return mac() + QStringLiteral("/WhisperModelle/Ilse/NeueSaetze-Ilse-V3.json"); }
    QJsonObject written() const { return QJsonDocument::fromJson(readFile(file())).object(); }

    static PracticePublishing::Request request()
    {
        PracticePublishing::Request r;
        r.modelName = QStringLiteral("Ilse-V3");
        // The 450 ms part is there on purpose: createdAt must drop it and read
        // "2024-05-06T07:08:09Z".
        r.now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 450), QTimeZone::utc());
        return r;
    }
    static HardWord hardWord() { return HardWord{QStringLiteral("Eichhörnchen"), 4, 3, {QStringLiteral("Eichhörnchens")}}; }
};

// The four review entries cover four cases: a text with spaces around it is trimmed; an excluded
// entry is dropped; a whitespace-only entry is dropped even though included; a null word is kept
// and written as an empty string. Only the two surviving texts, lower-cased, are recorded as sent.
TEST_F(PracticePublishingTest, WritesTheSelectedSentencesWithSortedKeysAndAWholeSecondUtcDate)
{
    PracticePublishing::Request r = request();
    r.review = {{QStringLiteral("  Das Eichhörnchen springt.\n"), QStringLiteral("Eichhörnchen"), true},
                {QStringLiteral("Ausgelassen."), QStringLiteral("x"), false},
                {QStringLiteral("   "), QStringLiteral("leer"), true},
                {QStringLiteral("Ein Satz ohne Wort."), QString(), true}};
    r.hardWords = {hardWord()};
    r.retryTexts = {QStringLiteral("Bitte noch einmal.")};
    r.source = QStringLiteral("Satzbank");

    const PracticePublishing::Outcome outcome = PracticePublishing::publish(mac(), r);

    ASSERT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.error);
    const QByteArray text = readFile(file());
    const QStringList keyOrder{"createdAt", "hardWords", "model", "retry", "sentences", "source", "version"};
    qsizetype last = -1;
    for (const QString &key : keyOrder) {
        // Each top-level key is looked up at four-space indentation, and the positions must rise
        // in keyOrder, so the keys are written sorted. A missing key gives -1 and fails the check.
        const qsizetype at = text.indexOf("\n    \"" + key.toUtf8() + "\":");
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    const QJsonObject json = written();
    EXPECT_EQ(json.value("createdAt").toString(), QStringLiteral("2024-05-06T07:08:09Z"));
    EXPECT_EQ(json.value("version").toInt(), 1);
    EXPECT_EQ(json.value("model").toString(), QStringLiteral("Ilse-V3"));
    EXPECT_EQ(json.value("source").toString(), QStringLiteral("Satzbank"));
    EXPECT_EQ(json.value("retry").toArray(), QJsonArray{QStringLiteral("Bitte noch einmal.")});
    EXPECT_EQ(json.value("hardWords").toArray(), QJsonArray{hardWord().toJson()});
    const QJsonArray expectedSentences{
        QJsonObject{{"text", QStringLiteral("Das Eichhörnchen springt.")}, {"word", QStringLiteral("Eichhörnchen")}},
        QJsonObject{{"text", QStringLiteral("Ein Satz ohne Wort.")}, {"word", QString()}}};
    EXPECT_EQ(json.value("sentences").toArray(), expectedSentences);
    // Only the sentences are recorded as sent, under the person.
    EXPECT_EQ(SentSentences::load(SentSentences::defaultPath(), QStringLiteral("Ilse")),
              (QSet<QString>{QStringLiteral("das eichhörnchen springt."), QStringLiteral("ein satz ohne wort.")}));
}

// Without a source, "Vorlagen" is written. An empty retry list leaves the "retry" key out, while
// an empty sentence list is still written as [].
TEST_F(PracticePublishingTest, DefaultsAndOptionalKeys)
{
    PracticePublishing::Request r = request();
    r.hardWords = {hardWord()};
    r.review = {{QStringLiteral("Ausgelassen."), QStringLiteral("x"), false}};

    ASSERT_TRUE(PracticePublishing::publish(mac(), r).written);

    const QJsonObject json = written();
    EXPECT_EQ(json.value("source").toString(), QStringLiteral("Vorlagen"));
    EXPECT_FALSE(json.contains("retry"));
    EXPECT_EQ(json.value("sentences").toArray(), QJsonArray());
}

// With nothing to send and no earlier file, nothing is written, not even the Mac folder. Once a
// file has been written, an empty request rewrites it with empty arrays rather than leaving the
// old sentences offered.
TEST_F(PracticePublishingTest, NothingToSendWritesNothingUnlessAnEarlierFileMustBeEmptied)
{
    PracticePublishing::Request empty = request();
    empty.review = {{QStringLiteral("Ausgelassen."), QStringLiteral("x"), false}};

    const PracticePublishing::Outcome nothing = PracticePublishing::publish(mac(), empty);
    EXPECT_FALSE(nothing.written);
    EXPECT_FALSE(nothing.error);
    EXPECT_FALSE(QFileInfo::exists(mac()));

    // Sent once with a sentence, then the user leaves every sentence out: the phone's
    // file must no longer offer it.
    PracticePublishing::Request first = request();
    first.review = {{QStringLiteral("Ausgelassen."), QStringLiteral("x"), true}};
    ASSERT_TRUE(PracticePublishing::publish(mac(), first).written);
    const PracticePublishing::Outcome emptied = PracticePublishing::publish(mac(), empty);
    EXPECT_TRUE(emptied.written);
    EXPECT_EQ(written().value("sentences").toArray(), QJsonArray());
    EXPECT_EQ(written().value("hardWords").toArray(), QJsonArray());
}

// A target inside the Mac folder gets code 2 and a message that names both folders. A model name
// containing a path part gets code 0. With no model name, nothing is written. None of these three
// creates a file or a sent-sentences record.
TEST_F(PracticePublishingTest, RefusesATargetInsideAMacFolderAndUnsafeNames)
{
    PracticePublishing::Request r = request();
    r.review = {{QStringLiteral("Ein Satz."), QString(), true}};
    QDir().mkpath(mac() + QStringLiteral("/WhisperModelle"));

    const PracticePublishing::Outcome inside = PracticePublishing::publish(mac() + QStringLiteral("/WhisperModelle"), r);
    ASSERT_TRUE(inside.error.has_value());
    EXPECT_EQ(inside.error->code, 2);
    EXPECT_EQ(inside.error->description,
              QStringLiteral("Übungssätze nicht abgelegt: Der Zielordner „WhisperModelle“ liegt innerhalb des "
                             "Mac-Ordners. Bitte den Mac-Ordner „Mac“ wählen."));

    r.modelName = QStringLiteral("../Ilse-V3");
    const PracticePublishing::Outcome unsafe = PracticePublishing::publish(mac(), r);
    ASSERT_TRUE(unsafe.error.has_value());
    EXPECT_EQ(unsafe.error->code, 0);

    r.modelName.reset();
    EXPECT_FALSE(PracticePublishing::publish(mac(), r).written);

    EXPECT_EQ(QDir(mac() + QStringLiteral("/WhisperModelle")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(SentSentences::defaultPath()));
}

} // namespace
