/*
 * Tests the sentence bank: tokenizing, openings and line splitting, then loading from the file
 * that CorpusFixture or the MIREL_CORPUS variable names, then the picks. sentencesForWord() and
 * generalSentences() share two caller-owned tallies. The first is a used set of lowercased
 * sentences, which keeps a sentence from coming twice. The second counts openings (the first
 * pieces up to two, split at spaces and lowercased) so that no opening begins more than two picks.
 * Passing the same tallies to several calls carries these limits across words and general
 * sentences, and the picks are fixed for the same inputs, so exact lists can be expected.
 */
#include "records/SentenceCorpus.h"

#include "platform/MacLocation.h"

#include "CorpusFixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <atomic>
#include <thread>

using namespace Halvora;
using HalvoraTest::CorpusTest;
using HalvoraTest::smallBank;

namespace {

// One input text and the lowercased tokens it must split into.
struct TokenCase {
    const char *text;
    QStringList tokens;
};

} // namespace

// tokenize() lowercases and cuts at every character that is neither a letter nor a mark. Digits,
// hyphens, apostrophes and punctuation all separate words, so '2x' leaves only 'x', while a
// combining accent stays inside its word. Repeated tokens are kept.
TEST(SentenceCorpusTokens, SplitAtEverythingButLettersAndMarks)
{
    const TokenCase cases[] = {
        {"Die Straße, 2x schön!", {"die", "straße", "x", "schön"}},
        {"", {}},
        {"  ...  ", {}},
        {"E-Mail", {"e", "mail"}},
        {"Hund, Hund und HUND", {"hund", "hund", "und", "hund"}},
        {"ÄRGER über Öl", {"ärger", "über", "öl"}},
        {"Cafe\u0301 au lait", {"cafe\u0301", "au", "lait"}}, // a combining accent stays in the word
        {"l'eau", {"l", "eau"}},
    };
    for (const TokenCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SentenceCorpus::tokenize(QString::fromUtf8(c.text)), c.tokens);
    }
}

// opening() trims the ends, lowercases and keeps the first pieces up to two, split at plain spaces
// only. Punctuation stays attached, and a tab is no split point, so 'wo\tist' is one piece and
// 'der' the second.
TEST(SentenceCorpusTokens, OpeningKeepsPunctuationAndSplitsOnlyAtBlanks)
{
    EXPECT_EQ(SentenceCorpus::opening(QStringLiteral("Der Hund, der bellt.")), QStringLiteral("der hund,"));
    EXPECT_EQ(SentenceCorpus::opening(QStringLiteral("  Hund!  ")), QStringLiteral("hund!"));
    EXPECT_EQ(SentenceCorpus::opening(QStringLiteral("Wo\tist der Hund?")), QStringLiteral("wo\tist der"));
    EXPECT_EQ(SentenceCorpus::opening(QString()), QString());
}

// splitLines() cuts at LF, drops empty lines and removes a CR only where it ends a line; spaces,
// and a CR inside a line, stay.
TEST(SentenceCorpusTokens, LinesEndAtLineFeedsWithOrWithoutCarriageReturn)
{
    EXPECT_EQ(SentenceCorpus::splitLines(QStringLiteral("Eins.\nZwei.\n\n\nDrei.")),
              (QStringList{"Eins.", "Zwei.", "Drei."}));
    EXPECT_EQ(SentenceCorpus::splitLines(QStringLiteral("Eins.\r\nZwei.\r\n\r\nDrei.\r\n")),
              (QStringList{"Eins.", "Zwei.", "Drei."}));
    // Blanks are part of the sentence; only a carriage return at the line end goes.
    EXPECT_EQ(SentenceCorpus::splitLines(QStringLiteral(" Eins. \nZw\rei.")),
              (QStringList{" Eins. ", "Zw\rei."}));
}

// smallBank holds 25 sentences. sentenceNumbers() gives the sentences containing a token, here
// ascending and without repeats, as katze's 11, 12 and 23 show.
TEST_F(CorpusTest, LoadsTheBankThatTheEnvironmentNames)
{
    auto corpus = corpusFrom(smallBank);
    EXPECT_EQ(corpus->sentences().size(), 25);
    EXPECT_EQ(corpus->sentences().first(), QStringLiteral("Der Hund bellt laut."));
    EXPECT_EQ(corpus->sentenceNumbers(QStringLiteral("katze")), (QList<qint32>{11, 12, 23}));
    // A token repeated in one sentence lists that sentence once.
    EXPECT_EQ(corpus->sentenceNumbers(QStringLiteral("der")).count(3), 1);
}

// Turning every LF into CRLF must leave no CR in any sentence, and a katze pick must still equal a
// bank sentence exactly.
TEST_F(CorpusTest, CrLfBankLoadsLineByLine)
{
    QByteArray windows = smallBank;
    windows.replace("\n", "\r\n");
    auto corpus = corpusFrom(windows);
    ASSERT_EQ(corpus->sentences().size(), 25);
    for (const QString &sentence : corpus->sentences())
        EXPECT_FALSE(sentence.contains(QLatin1Char('\r'))) << sentence.toStdString();

    SentenceCorpus::UsedSentences used;
    SentenceCorpus::OpeningCounts openings;
    EXPECT_EQ(corpus->sentencesForWord(QStringLiteral("katze"), 1, used, openings),
              QStringList{"Die Katze, die miaut, hat Hunger."});
}

// A single byte sequence that is not valid UTF-8 rejects the whole file, even though its first
// line is fine. An empty file, or one holding only line ends, also leaves the bank empty, and
// generalSentences() then returns nothing.
TEST_F(CorpusTest, UnreadableSourcesLeaveTheBankEmpty)
{
    struct Case {
        const char *name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"not UTF-8", QByteArray("Der Hund bellt.\nK\xe4se ist gut.\n")},
        {"empty", QByteArray()},
        {"only line ends", QByteArray("\n\r\n\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto corpus = corpusFrom(c.contents);
        EXPECT_TRUE(corpus->sentences().isEmpty());
        SentenceCorpus::UsedSentences used;
        SentenceCorpus::OpeningCounts openings;
        EXPECT_TRUE(corpus->generalSentences(5, used, openings, 0).isEmpty());
    }
}

// A MIREL_CORPUS path that does not exist gives an empty bank, even though the shipped bank file
// is present.
TEST_F(CorpusTest, AMissingOverrideFileIsNotReplacedByTheShippedBank)
{
    ASSERT_TRUE(QFile::exists(resourcePath(QStringLiteral("sentence_bank_de.txt"))));
    qputenv("MIREL_CORPUS", path("nowhere.txt").toUtf8());
    SentenceCorpus corpus;
    EXPECT_TRUE(corpus.sentences().isEmpty());
}

// loadIfNeeded() is called before the current folder is put back, so the relative name 'bank.txt'
// is resolved while the folder is still the temporary one.
TEST_F(CorpusTest, ARelativeOverrideIsResolvedAgainstTheCurrentFolder)
{
    HalvoraTest::writeFile(path("bank.txt"), smallBank);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path()));
    qputenv("MIREL_CORPUS", "bank.txt");
    SentenceCorpus corpus;
    corpus.loadIfNeeded();
    QDir::setCurrent(before);
    EXPECT_EQ(corpus.sentences().size(), 25);
}

// Once loaded, rewriting bank.txt with a single sentence and calling loadIfNeeded() again changes
// nothing: the 25 sentences stay.
TEST_F(CorpusTest, LoadsOnceEvenWhenTheFileChanges)
{
    auto corpus = corpusFrom(smallBank);
    HalvoraTest::writeFile(path("bank.txt"), "Nur ein Satz.\n");
    corpus->loadIfNeeded();
    EXPECT_EQ(corpus->sentences().size(), 25);
}

// Eight threads start on a corpus that has not loaded yet. Each must see the full result, 25
// sentences and 12 hund sentences, never a partly filled bank. The atomic counter lets the threads
// count without a data race.
TEST_F(CorpusTest, CallersOnSeveralThreadsShareOneLoad)
{
    HalvoraTest::writeFile(path("bank.txt"), smallBank);
    qputenv("MIREL_CORPUS", path("bank.txt").toUtf8());
    SentenceCorpus corpus;
    std::vector<std::thread> threads;
    std::atomic<int> complete{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            if (corpus.sentences().size() == 25 && corpus.sentenceNumbers(QStringLiteral("hund")).size() == 12)
                ++complete;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(complete, 8);
}

// Each round uses fresh tallies, so both rounds must give the same list. The word matches in any
// letter case and count caps the list: regnet has two sentences, so asking for 4 gives 2. A count
// of 0 gives nothing, as do Pferd (absent from the bank), E-Mail and 2x.
TEST_F(CorpusTest, SameWordAndSeedGiveTheSameSentences)
{
    auto corpus = corpusFrom(smallBank);
    struct Case {
        const char *word;
        qint64 count;
        QStringList expected;
    };
    const Case cases[] = {
        {"Hund", 5,
         {"Der Hund wartet, bis alle da sind.", "Am Abend bellt der Hund, wenn es klingelt.",
          "Der Hund bellt laut.", "Hund und Katze spielen zusammen.", "Ich sehe einen Hund."}},
        {"hund", 10,
         {"Der Hund wartet, bis alle da sind.", "Am Abend bellt der Hund, wenn es klingelt.",
          "Der Hund, der dort läuft, gehört uns.", "Unser Hund, ein Dackel, ist alt.",
          "Der Hund bellt laut.", "Hund und Katze spielen zusammen.", "Ich sehe einen Hund.",
          "Morgen gehe ich mit dem Hund spazieren.", "Hund!", "Wo ist der Hund?"}},
        {"HUND", 1, {"Der Hund wartet, bis alle da sind."}},
        {"katze", 3, {"Die Katze, die miaut, hat Hunger.", "Die Katze schläft.", "Hund und Katze spielen zusammen."}},
        {"schön", 2, {"Schön, dass du da bist.", "Das Wetter ist schön."}},
        {"regnet", 4, {"Heute regnet es, also bleiben wir drinnen.", "Die Straße ist nass, weil es regnet."}},
        {"hund", 0, {}},
        {"E-Mail", 3, {}},
        {"2x", 3, {}},
        {"Pferd", 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        for (int round = 0; round < 2; ++round) {
            SentenceCorpus::UsedSentences used;
            SentenceCorpus::OpeningCounts openings;
            EXPECT_EQ(corpus->sentencesForWord(QString::fromUtf8(c.word), c.count, used, openings), c.expected);
        }
    }
}

// The shared used set grows with each pick, so a second call with it returns three other
// sentences. The set then holds all six in lower case, e.g. 'hund!'.
TEST_F(CorpusTest, AskingAgainWithTheSameUsedSetGivesOtherSentences)
{
    auto corpus = corpusFrom(smallBank);
    SentenceCorpus::UsedSentences used;
    SentenceCorpus::OpeningCounts openings;
    const QStringList first = corpus->sentencesForWord(QStringLiteral("hund"), 3, used, openings);
    const QStringList second = corpus->sentencesForWord(QStringLiteral("hund"), 3, used, openings);
    EXPECT_EQ(first, (QStringList{"Der Hund wartet, bis alle da sind.", "Der Hund bellt laut.",
                                  "Hund und Katze spielen zusammen."}));
    EXPECT_EQ(second, (QStringList{"Am Abend bellt der Hund, wenn es klingelt.",
                                   "Morgen gehe ich mit dem Hund spazieren.", "Hund!"}));
    EXPECT_EQ(used.size(), 6);
    EXPECT_TRUE(used.contains(QStringLiteral("hund!")));
}

// The used set holds lowercased text and bank sentences are compared in lower case, so the
// capitalised original is skipped and the next pick takes its place.
TEST_F(CorpusTest, UsedSentencesAreNeverPickedInAnyLetterCase)
{
    auto corpus = corpusFrom(smallBank);
    SentenceCorpus::UsedSentences used{QStringLiteral("der hund wartet, bis alle da sind.")};
    SentenceCorpus::OpeningCounts openings;
    const QStringList picks = corpus->sentencesForWord(QStringLiteral("hund"), 1, used, openings);
    EXPECT_EQ(picks, QStringList{"Am Abend bellt der Hund, wenn es klingelt."});
}

// A sentence that is only the word counts as having it at the start.
TEST_F(CorpusTest, AWordAloneGoesToTheStartBucket)
{
    auto corpus = corpusFrom("Hund\nDer Hund bellt.\n");
    SentenceCorpus::UsedSentences used;
    SentenceCorpus::OpeningCounts openings;
    // Middle is tried first in each pass, then start.
    EXPECT_EQ(corpus->sentencesForWord(QStringLiteral("hund"), 2, used, openings),
              (QStringList{"Der Hund bellt.", "Hund"}));
}

// With tallies shared across two words and 50 general sentences, no opening comes more than twice
// and no sentence twice. Five bank sentences open with 'der hund', but exactly two of them come.
TEST_F(CorpusTest, NoOpeningMoreThanTwiceAcrossWordsAndGeneralSentences)
{
    auto corpus = corpusFrom(smallBank);
    SentenceCorpus::UsedSentences used;
    SentenceCorpus::OpeningCounts openings;
    QStringList all = corpus->sentencesForWord(QStringLiteral("hund"), 20, used, openings);
    all += corpus->sentencesForWord(QStringLiteral("katze"), 20, used, openings);
    all += corpus->generalSentences(50, used, openings, 3);

    QHash<QString, int> seen;
    for (const QString &sentence : std::as_const(all))
        EXPECT_LE(++seen[SentenceCorpus::opening(sentence)], 2) << sentence.toStdString();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    // "der hund" begins five bank sentences; only two may come.
    EXPECT_EQ(seen.value(QStringLiteral("der hund")), 2);
}

// Salt 0 fixes the order of the general sentences, starting with one that has a comma. With salt
// 7, asking for 30 can give at most the 25 bank sentences, and two more fall to the opening limit,
// leaving 23. A count of 0 returns nothing.
TEST_F(CorpusTest, GeneralSentencesAreFixedForASaltAndStartWithACommaSentence)
{
    auto corpus = corpusFrom(smallBank);
    SentenceCorpus::UsedSentences used;
    SentenceCorpus::OpeningCounts openings;
    EXPECT_EQ(corpus->generalSentences(6, used, openings, 0),
              (QStringList{"Heute regnet es, also bleiben wir drinnen.", "Wo ist der Hund?",
                           "Im Winter schneit es oft.", "Der Hund wartet, bis alle da sind.",
                           "Das Wetter ist schön.", "Der Hund bellt laut."}));

    SentenceCorpus::UsedSentences used7;
    SentenceCorpus::OpeningCounts openings7;
    const QStringList salted = corpus->generalSentences(30, used7, openings7, 7);
    // 25 sentences, two of them blocked by an opening already used twice.
    EXPECT_EQ(salted.size(), 23);
    EXPECT_EQ(salted.first(), QStringLiteral("Der Hund, der dort läuft, gehört uns."));
    EXPECT_EQ(salted.last(), QStringLiteral("Morgen gehe ich mit dem Hund spazieren."));
    EXPECT_TRUE(corpus->generalSentences(0, used7, openings7, 7).isEmpty());
}

// shared() hands back the same object on every call.
TEST(SentenceCorpusShared, IsOneInstance)
{
    EXPECT_EQ(&SentenceCorpus::shared(), &SentenceCorpus::shared());
}

// The bank that ships beside the executable.
TEST(SentenceBank, IsCleanAndCoversEverydayWords)
{
    // The sentence checks below read a default-constructed corpus, while the byte checks read the
    // shipped file directly.
    SentenceCorpus corpus;
    QFile file(resourcePath(QStringLiteral("sentence_bank_de.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The shipped file must use LF only and end with a line end.
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.endsWith('\n'));

    const QStringList sentences = corpus.sentences();
    // At least 3000 sentences, each already trimmed and ending in . ? or !. None may repeat when
    // compared in lower case.
    EXPECT_GE(sentences.size(), 3000);
    QSet<QString> lowered;
    for (const QString &sentence : sentences) {
        EXPECT_EQ(sentence, sentence.trimmed());
        EXPECT_TRUE(sentence.endsWith(QLatin1Char('.')) || sentence.endsWith(QLatin1Char('?'))
                    || sentence.endsWith(QLatin1Char('!')))
            << sentence.toStdString();
        lowered.insert(sentence.toLower());
    }
    EXPECT_EQ(lowered.size(), sentences.size()) << "duplicate sentences in the bank";

    // Each everyday word must be found in at least two sentences. Each word is asked with fresh
    // tallies so that earlier words cannot block it.
    const char *words[] = {"heute", "morgen", "hund", "katze", "brot", "zug", "wetter", "schlüssel",
                           "arbeit", "garten", "straße", "kinder", "geburtstag", "arzt", "regen"};
    for (const char *word : words) {
        SCOPED_TRACE(word);
        SentenceCorpus::UsedSentences used;
        SentenceCorpus::OpeningCounts openings;
        EXPECT_GE(corpus.sentencesForWord(QString::fromUtf8(word), 2, used, openings).size(), 2);
    }
}
