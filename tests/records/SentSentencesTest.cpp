/*
 * Tests the per-person store of sent sentences, kept as a JSON file in a temporary folder.
 * record() appends under the person's lowercased name and rewrites the whole file compactly.
 * load() returns that person's sentences lowercased as a set. A file that cannot be read as an
 * object of string lists is left untouched by load() but moved aside by record(). The last test
 * goes through the SentenceCorpus wrappers at the default path in the data folder.
 */
#include "records/SentSentences.h"
#include "records/SentenceCorpus.h"

#include "environment/DataFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Halvora;
using HalvoraTest::readFile;
using HalvoraTest::writeFile;

namespace {

class SentSentencesTest : public HalvoraTest::TempDirTest {
protected:
    QString file() const { return path(QStringLiteral("sent-sentences.json")); }

    QJsonObject stored() const { return QJsonDocument::fromJson(readFile(file())).object(); }

    // Lists files that were moved aside: the store's name followed by '.unlesbar-' and a suffix
    // the tests do not fix.
    QStringList asideFiles() const
    {
        return QDir(path()).entryList({QStringLiteral("sent-sentences.json.unlesbar-*")}, QDir::Files);
    }
};

} // namespace

// Ilse and ILSE land on one key, and the sentences keep their own case and call order in the file.
// QJsonObject::keys() is sorted, so the key order does not show which person came first.
TEST_F(SentSentencesTest, RecordsPerLowercasedPersonInFirstOrder)
{
    SentSentences::record(file(), {QStringLiteral("Der Hund bellt."), QStringLiteral("Die Katze schläft.")},
                          QStringLiteral("Ilse"));
    SentSentences::record(file(), {QStringLiteral("Es regnet.")}, QStringLiteral("ILSE"));
    SentSentences::record(file(), {QStringLiteral("Guten Morgen.")}, QStringLiteral("Bertold"));

    const QJsonObject map = stored();
    EXPECT_EQ(map.keys(), (QStringList{"bertold", "ilse"}));
    EXPECT_EQ(map.value("ilse").toVariant().toStringList(),
              (QStringList{"Der Hund bellt.", "Die Katze schläft.", "Es regnet."}));
    EXPECT_FALSE(readFile(file()).contains('\n')) << "written compactly";

    EXPECT_EQ(SentSentences::load(file(), QStringLiteral("ilse")),
              (QSet<QString>{"der hund bellt.", "die katze schläft.", "es regnet."}));
}

// A stored sentence is matched case-insensitively, so 'Der Hund bellt.' adds nothing to 'der hund
// bellt.'. The file is still written anew, without the old spaces.
TEST_F(SentSentencesTest, AKnownSentenceAddsNothingButTheFileIsRewritten)
{
    writeFile(file(), R"({"ilse": ["der hund bellt."]})");
    SentSentences::record(file(), {QStringLiteral("Der Hund bellt.")}, QStringLiteral("Ilse"));
    EXPECT_EQ(stored().value("ilse").toVariant().toStringList(), QStringList{"der hund bellt."});
    // Rewritten: the blanks of the old file are gone.
    EXPECT_EQ(readFile(file()), R"({"ilse":["der hund bellt."]})");
}

// Matching is only against what was in the file before the call, so 'Hallo.' and 'hallo.' given in
// one call both stay.
TEST_F(SentSentencesTest, TwoEqualSentencesInOneCallAreBothKept)
{
    SentSentences::record(file(), {QStringLiteral("Hallo."), QStringLiteral("hallo.")}, QStringLiteral("ilse"));
    EXPECT_EQ(stored().value("ilse").toArray().size(), 2);
}

TEST_F(SentSentencesTest, AnEmptyListCreatesNoFile)
{
    SentSentences::record(file(), {}, QStringLiteral("Ilse"));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(SentSentencesTest, LoadingWithoutFileOrEntryGivesNothing)
{
    EXPECT_TRUE(SentSentences::load(file(), QStringLiteral("Ilse")).isEmpty());
    writeFile(file(), R"({"bertold": ["Hallo."]})");
    EXPECT_TRUE(SentSentences::load(file(), QStringLiteral("Ilse")).isEmpty());
    EXPECT_EQ(SentSentences::load(file(), QStringLiteral("BERTOLD")), QSet<QString>{"hallo."});
}

// Each case starts from a fresh folder so that exactly one moved-aside file can exist. A list
// holding a number counts as unreadable, just like broken JSON, a top-level array or bytes that
// are not UTF-8.
TEST_F(SentSentencesTest, AnUnreadableFileIsMovedAsideNeverOverwritten)
{
    struct Case {
        const char *name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"broken JSON", R"({"bertold": ["Hallo.", )"},
        {"not an object", R"([["Hallo."]])"},
        {"a list of numbers", R"({"bertold": ["Hallo."], "ilse": [1]})"},
        {"not UTF-8 text at all", QByteArray("\xff\xfe\x00garbage", 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path()).removeRecursively();
        QDir().mkpath(path());
        writeFile(file(), c.contents);

        // Loading only reads: the file stays, and nothing is known.
        EXPECT_TRUE(SentSentences::load(file(), QStringLiteral("bertold")).isEmpty());
        EXPECT_EQ(readFile(file()), c.contents);

        // Recording over an unreadable file keeps its bytes in the aside copy and starts a new
        // file holding only the new entry.
        SentSentences::record(file(), {QStringLiteral("Neu.")}, QStringLiteral("Ilse"));
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(path(aside.first())), c.contents);
        EXPECT_EQ(readFile(file()), R"({"ilse":["Neu."]})");
    }
}

// Uses the shared data folder, so it deletes the file afterwards. The sentence recorded for 'Test'
// is read back under 'test'.
TEST(SentSentencesDefault, LivesInTheDataFolder)
{
    EXPECT_EQ(SentSentences::defaultPath(), dataFolderPath() + QStringLiteral("/sent-sentences.json"));
    SentenceCorpus::recordSentSentences({QStringLiteral("Hallo Welt.")}, QStringLiteral("Test"));
    EXPECT_EQ(SentenceCorpus::loadSentSentences(QStringLiteral("test")), QSet<QString>{"hallo welt."});
    QFile::remove(SentSentences::defaultPath());
}
