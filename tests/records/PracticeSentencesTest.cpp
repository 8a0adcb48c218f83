/*
 * Exercises the practice-list builder and its helpers against fixed examples: the per-word share,
 * the two fallback templates, the check on a person's own texts, trimming, and build() over the
 * small bank from CorpusFixture. Across the build tests the list holds 50 minus the last argument:
 * 40 leaves 10 places, 48 leaves 2, 0 leaves 50, and 50 or 70 leave none. Each hard word draws
 * bank sentences first, then suitable own texts. In these tests the templates appear only for a
 * word that has neither. Whatever room is left goes to general sentences, whose word is empty. A
 * result is skipped when its lowercased text is in the sent set, and the caller's set stays as it
 * was.
 */
#include "records/PracticeSentences.h"

#include "CorpusFixture.h"

using namespace Halvora;
using HalvoraTest::CorpusTest;
using HalvoraTest::smallBank;

namespace {

// Builds a hard word with the given text; the numbers 4 and 3 and the empty last member are fixed
// values that none of these tests vary.
HardWord hard(const char *word)
{
    return HardWord{QString::fromUtf8(word), 4, 3, {}};
}

// Gives count distinct hard words, Wort0 up to Wort(count-1), in that order, so a result's word
// shows which list position it came from.
QList<HardWord> manyHardWords(int count)
{
    QList<HardWord> words;
    for (int i = 0; i < count; ++i)
        words.append(HardWord{QStringLiteral("Wort%1").arg(i), 1, 1, {}});
    return words;
}

} // namespace

// perWord(target, words) stays within 2 to 6. For example, 50 over 30 words is under 2 and gives
// 2, while 50 over 3 is about 17 and gives 6. Inside the range a fraction goes up in these cases:
// 50/9 ≈ 5.6 gives 6 and 50/13 ≈ 3.8 gives 4.
TEST(PracticeSentences, PerWordShareIsKeptBetweenTwoAndSix)
{
    struct Case {
        qint64 target;
        qsizetype words;
        qint64 perWord;
    };
    const Case cases[] = {{50, 10, 5}, {50, 30, 2}, {50, 3, 6}, {30, 4, 6}, {50, 100, 2}, {50, 9, 6}, {50, 13, 4}};
    for (const Case &c : cases) {
        // All cases share one EXPECT, so this labels any failure with the case's two inputs.
        SCOPED_TRACE(testing::Message() << c.target << " / " << c.words);
        EXPECT_EQ(PracticeSentences::perWord(c.target, c.words), c.perWord);
    }
}

// Both templates show the word with only its first letter upper-cased and the rest untouched. ß
// becomes the two letters SS, iPhone keeps its inner capital P, an already capital word stays as
// it is, and an empty word leaves nothing in its place.
TEST(PracticeSentences, TemplatesCapitaliseTheFirstLetterOnly)
{
    struct Case {
        const char *word;
        const char *capitalised;
    };
    const Case cases[] = {{"schön", "Schön"}, {"ßpiel", "SSpiel"}, {"über", "Über"},
                          {"iPhone", "IPhone"}, {"Haus", "Haus"}, {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        const QString w = QString::fromUtf8(c.capitalised);
        EXPECT_EQ(SentenceCorpus::fallbackSentences(QString::fromUtf8(c.word)),
                  (QStringList{"Ich sage jetzt das Wort " + w + ".", "Das Wort heißt " + w + "."}));
    }
}

// An own text passes only if, after trimming, it is one sentence ending in a full stop, question
// or exclamation mark and contains the word as a whole token in any case. Digits, quotes,
// brackets, underscores and colons make it fail, while commas are allowed. Length counts too: two
// words are too few, twelve pass and thirteen fail. 'Die Hunde' fails because hunde is a different
// token from hund.
TEST(PracticeSentences, OwnTextsMustBeOneCleanSentenceWithTheWord)
{
    struct Case {
        const char *text;
        bool suitable;
    };
    const Case cases[] = {
        {"Der Hund bellt laut.", true},
        {"  Bellt der Hund schon wieder?\n", true},
        {"Mein Hund, der alte, schläft!", true},
        {"Das ist 1 Test mit Hund.", false},
        {"Wie geht es dem Hund? Gut.", false},
        {"Zu Hund.", false},
        {"Ein Hund läuft heute durch den Park und bellt dabei sehr laut weil er ...", false},
        {"Ein Hund läuft heute durch den Park und bellt dabei sehr laut und froh.", false}, // 13 words
        {"Ein Hund läuft heute durch den Park und bellt dabei sehr laut.", true},           // 12 words
        {"Der Hund bellt laut", false},
        {"Der „Hund“ bellt laut.", false},
        {"Der Hund (alt) bellt.", false},
        {"Der Hund_bellt laut heute.", false},
        {"Hinweis: der Hund bellt.", false},
        {"Die Katze miaut laut.", false},
        {"Die Hunde bellen laut.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PracticeSentences::isSuitableOwnText(QString::fromUtf8(c.text), QStringLiteral("hund")),
                  c.suitable);
    }
}

// Trimming removes Unicode white space beyond ASCII at either end, here a no-break space, a line
// separator and NEL, together with tab, CR and LF.
TEST(PracticeSentences, TrimsUnicodeSpacesAndLineBreaks)
{
    EXPECT_EQ(PracticeSentences::trimmed(QStringLiteral("\u00a0\t Hallo Welt.\u2028\u0085\r\n")),
              QStringLiteral("Hallo Welt."));
}

// Building twice from the same inputs must give the identical list. Room is 50 − 40 = 10. Hund
// takes four bank sentences, and katze gets only two because its third, 'Hund und Katze spielen
// zusammen.', already went to Hund. Fehlwort gets both templates, and two general sentences with
// an empty word fill the last places.
TEST_F(CorpusTest, PracticeListIsRepeatableForTheSameInputs)
{
    auto corpus = corpusFrom(smallBank);
    const QList<HardWord> words{hard("Hund"), hard("katze"), hard("Fehlwort")};
    const QList<PracticeSentence> expected{
        {"Der Hund wartet, bis alle da sind.", "Hund"},
        {"Am Abend bellt der Hund, wenn es klingelt.", "Hund"},
        {"Der Hund bellt laut.", "Hund"},
        {"Hund und Katze spielen zusammen.", "Hund"},
        {"Die Katze, die miaut, hat Hunger.", "katze"},
        {"Die Katze schläft.", "katze"},
        {"Ich sage jetzt das Wort Fehlwort.", "Fehlwort"},
        {"Das Wort heißt Fehlwort.", "Fehlwort"},
        {"Heute regnet es, also bleiben wir drinnen.", ""},
        {"Wo ist der Hund?", ""},
    };
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(PracticeSentences::build(*corpus, words, {}, {}, 40), expected);
}

// Anything whose lowercased text is in the sent set is skipped, wherever it comes from. Here that
// is a bank sentence, the same sentence offered again as an own text, and the schön template. The
// set's entries are lowercase to match how each result is checked.
TEST_F(CorpusTest, SentencesSentBeforeNeverComeAgain)
{
    auto corpus = corpusFrom(smallBank);
    const QSet<QString> sent{QStringLiteral("der hund bellt laut."), QStringLiteral("das wort heißt schön."),
                             QStringLiteral("ich sage jetzt das wort x.")};
    const QList<PracticeSentence> result =
        PracticeSentences::build(*corpus, {hard("Hund"), hard("schön"), hard("fehlt")},
                                 {QStringLiteral("Der Hund bellt laut.")}, sent, 38);
    for (const PracticeSentence &sentence : result)
        EXPECT_FALSE(sent.contains(sentence.text.toLower())) << sentence.text.toStdString();
    // With 'Der Hund bellt laut.' blocked, the first Hund pick is still the one the unblocked list
    // starts with.
    EXPECT_EQ(result.first(), (PracticeSentence{"Der Hund wartet, bis alle da sind.", "Hund"}));
    // The caller's set is left as it was.
    EXPECT_EQ(sent.size(), 3);
}

// Pferd has no bank sentence. Of its own texts only the first passes: the second has a digit and
// the third is as short as 'Zu Hund.'. With that one found the templates stay unused, so the
// second of the two places goes to a general sentence.
TEST_F(CorpusTest, AWordMissingFromTheBankTakesOwnTextsThenTemplates)
{
    auto corpus = corpusFrom(smallBank);
    const QStringList own{QStringLiteral("Das Pferd steht im Stall."), QStringLiteral("Das Pferd 2 frisst."),
                          QStringLiteral("Ein Pferd!")};
    QList<PracticeSentence> result = PracticeSentences::build(*corpus, {hard("Pferd")}, own, {}, 48);
    EXPECT_EQ(result, (QList<PracticeSentence>{{"Das Pferd steht im Stall.", "Pferd"},
                                               {"Heute regnet es, also bleiben wir drinnen.", ""}}));

    // schön has bank sentences, so its single place takes one of them and the sent template is not
    // needed.
    result = PracticeSentences::build(*corpus, {hard("schön")}, {}, {QStringLiteral("ich sage jetzt das wort schön.")}, 49);
    EXPECT_EQ(result, (QList<PracticeSentence>{{"Schön, dass du da bist.", "schön"}}));

    // For zebra the first template was sent before, so the second template leads and another entry
    // fills the second of the two places.
    result = PracticeSentences::build(*corpus, {hard("zebra")}, {}, {QStringLiteral("ich sage jetzt das wort zebra.")}, 48);
    EXPECT_EQ(result.first(), (PracticeSentence{"Das Wort heißt Zebra.", "zebra"}));
    EXPECT_EQ(result.size(), 2);
}

// Room is 6. The one Garten bank sentence comes first, then both own texts in an order the test
// does not pin, hence the sort. The remaining places hold general sentences, the first of them
// checked at index 3.
TEST_F(CorpusTest, OwnTextsTopUpABankWordWithTooFewSentences)
{
    auto corpus = corpusFrom(smallBank);
    const QStringList own{QStringLiteral("Wir gehen heute in den Garten."), QStringLiteral("Der Garten ist groß.")};
    const QList<PracticeSentence> result = PracticeSentences::build(*corpus, {hard("Garten")}, own, {}, 44);
    ASSERT_EQ(result.size(), 6);
    EXPECT_EQ(result.at(0), (PracticeSentence{"Im Garten blühen Rosen.", "Garten"}));
    QStringList ownPicks{result.at(1).text, result.at(2).text};
    ownPicks.sort();
    EXPECT_EQ(ownPicks, (QStringList{"Der Garten ist groß.", "Wir gehen heute in den Garten."}));
    EXPECT_EQ(result.at(3).word, QString());
}

// With no hard words, all 50 − 45 = 5 places are general sentences, each with an empty word.
TEST_F(CorpusTest, WithoutHardWordsTheListIsGeneral)
{
    auto corpus = corpusFrom(smallBank);
    const QList<PracticeSentence> result = PracticeSentences::build(*corpus, {}, {}, {}, 45);
    ASSERT_EQ(result.size(), 5);
    for (const PracticeSentence &sentence : result)
        EXPECT_EQ(sentence.word, QString());
}

// Room 50 and 30 words give a share of 2, so words 0 to 24 take two places each: 25 × 2 = 50. The
// list is full before Wort25, and indices 48 and 49 belong to Wort24.
TEST_F(CorpusTest, ManyHardWordsFillTheTargetBeforeTheLastOnes)
{
    auto corpus = corpusFrom(smallBank);
    const QList<HardWord> words = manyHardWords(30);
    const QList<PracticeSentence> result = PracticeSentences::build(*corpus, words, {}, {}, 0);
    ASSERT_EQ(result.size(), 50);
    EXPECT_EQ(result.at(48).word, words.at(24).word);
    EXPECT_EQ(result.at(49).word, words.at(24).word);
    for (const PracticeSentence &sentence : result)
        EXPECT_NE(sentence.word, words.at(25).word);
}

// A last argument of 50 leaves no room and 70 goes past it; either way the list is empty, even
// with a hard word waiting.
TEST_F(CorpusTest, FiftyRetriesLeaveNoRoom)
{
    auto corpus = corpusFrom(smallBank);
    EXPECT_TRUE(PracticeSentences::build(*corpus, {hard("Hund")}, {}, {}, 50).isEmpty());
    EXPECT_TRUE(PracticeSentences::build(*corpus, {}, {}, {}, 70).isEmpty());
}

// An empty bank gives no bank or general sentences, so schön gets the two capitalised templates
// and nothing fills the other 48 places.
TEST_F(CorpusTest, AnEmptyBankFallsBackToTemplates)
{
    auto corpus = corpusFrom(QByteArray());
    const QList<PracticeSentence> result = PracticeSentences::build(*corpus, {hard("schön")}, {}, {}, 0);
    EXPECT_EQ(result, (QList<PracticeSentence>{{"Ich sage jetzt das Wort Schön.", "schön"},
                                               {"Das Wort heißt Schön.", "schön"}}));
}
