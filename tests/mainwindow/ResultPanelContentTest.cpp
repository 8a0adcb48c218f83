/*
 * Tests the pure content behind the result panel and the hard-words practice section. resultLines
 * turns a flat set of facts about the finished run into the set of lines and the single step to
 * show. The text helpers format rates to one decimal with a point. The sentence helpers return a
 * new list only when an edit really changes the row with the given id, and otherwise return
 * nothing.
 */
#include "mainwindow/HardWordsContent.h"
#include "mainwindow/ResultPanelContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(ResultPanelContent, LinesByState)
{
    using S = ResultStep;
    // One case: a name for the trace, the facts, and the lines expected from them, with both
    // structs filled positionally in the order given by the comment below.
    struct Case {
        const char *name;
        ResultFacts facts;
        ResultLines lines;
    };
    // facts: final rate, test list, comparison, plateau, practice, exported, upload state, target folder, save error
    // lines: rate, test list, comparison, plateau, practice, placed, phone takes over, step, save elsewhere with
    //        path, save error, hint
    const Case cases[] = {
        {"finished, not placed, phone has a folder",
         {true, true, true, true, true, false, false, true, false},
         {true, true, true, true, true, false, false, S::placeButton, false, false, false}},
        {"placed at the end of the run, upload not yet reported",
         {true, false, false, false, false, true, false, true, false},
         {true, false, false, false, false, true, true, S::none, false, false, false}},
        {"placed and uploading",
         {false, false, false, false, false, true, true, true, false},
         {false, false, false, false, false, true, false, S::uploadStatus, false, false, false}},
        // No Mac folder for the phones: no place button, the prominent save button and the hint.
        {"no folder for the phones",
         {false, false, false, false, false, false, false, false, true},
         {false, false, false, false, false, false, false, S::none, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resultLines(c.facts), c.lines);
    }
}

// Rates print with one decimal and a point, not a comma: 12.34 becomes "12.3" and 7.25 becomes
// "7.2".
TEST(ResultPanelContent, Texts)
{
    EXPECT_EQ(finalErrorRateText(12.34),
              QStringLiteral("Fehlerrate auf Prüfaufnahmen: 12.3 % – je niedriger, desto besser"));
    // Only the known rate gets its line.
    EXPECT_EQ(testListLines(std::nullopt, 7.25), QStringList{QStringLiteral("Sätze: 7.2 % Fehler")});
    // With both rates known, the words line comes before the sentences line.
    EXPECT_EQ(testListLines(8.5, 7.0),
              (QStringList{QStringLiteral("Wörter: 8.5 % Fehler"), QStringLiteral("Sätze: 7.0 % Fehler")}));
    // Without a model name the quotation marks stay, empty.
    EXPECT_EQ(placedLineText(QString()), QStringLiteral("Im Mac-Ordner abgelegt als \"\"."));
    // The hint quotes the saved path as given and continues after it, so only its start is pinned.
    EXPECT_TRUE(savedElsewhereHint(QStringLiteral("WhisperModelle/Ilse/Ilse-V4"))
                    .startsWith(QStringLiteral("Den gespeicherten Ordner \"WhisperModelle/Ilse/Ilse-V4\" danach")));
}

// Only included sentences are counted: two of the three here. Without a source the label falls
// back to the name in parentheses shown below.
TEST(HardWordsContent, LabelCountsIncludedSentencesAndNamesTheSource)
{
    const QList<ReviewSentence> sentences{{QUuid::createUuid(), QStringLiteral("Ein Satz."), QStringLiteral("Satz"), true},
                                          {QUuid::createUuid(), QStringLiteral("Noch einer."), QString(), false},
                                          {QUuid::createUuid(), QStringLiteral("Der dritte."), QString(), true}};
    EXPECT_EQ(reviewSentencesLabel(sentences, std::nullopt), QStringLiteral("2 neue Übungssätze (Satzsammlung) ansehen"));
    EXPECT_EQ(reviewSentencesLabel(sentences, QStringLiteral("Sprachmodell")),
              QStringLiteral("2 neue Übungssätze (Sprachmodell) ansehen"));
    // A copy with every sentence left out still gets a label, with the count 0.
    QList<ReviewSentence> none = sentences;
    for (ReviewSentence &sentence : none)
        sentence.include = false;
    EXPECT_EQ(reviewSentencesLabel(none, std::nullopt), QStringLiteral("0 neue Übungssätze (Satzsammlung) ansehen"));

    HardWord word;
    word.word = QStringLiteral("Quittung");
    HardWord other;
    other.word = QStringLiteral("Rhabarber");
    // Hard words are joined with a comma and a space, in list order.
    EXPECT_EQ(hardWordsLine({word, other}), QStringLiteral("Quittung, Rhabarber"));
    // Practice shows when either list has anything in it.
    EXPECT_FALSE(showsPractice({}, {}));
    EXPECT_TRUE(showsPractice({word}, {}));
    EXPECT_TRUE(showsPractice({}, sentences));
}

// withText and withInclude return an optional list that is empty when the id is not found or the
// value is already the same. Callers can treat a present result as "something changed".
TEST(HardWordsContent, EditsChangeOneSentenceByItsId)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QList<ReviewSentence> sentences{{first, QStringLiteral("Ein Satz."), QString(), true},
                                          {second, QStringLiteral("Noch einer."), QString(), true}};
    const auto edited = withText(sentences, second, QStringLiteral("Noch einer, geändert."));
    ASSERT_TRUE(edited);
    EXPECT_EQ((*edited)[1].text, QStringLiteral("Noch einer, geändert."));
    // The untouched first row stays equal to the original, so an edit changes only the row with
    // the given id.
    EXPECT_EQ((*edited)[0], sentences[0]);
    // Leaving it out and taking it back keeps the edited text.
    const auto out = withInclude(*edited, second, false);
    ASSERT_TRUE(out);
    const auto back = withInclude(*out, second, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *edited);
    // Nothing changes: no new list.
    EXPECT_FALSE(withText(sentences, first, QStringLiteral("Ein Satz.")));
    EXPECT_FALSE(withInclude(sentences, QUuid::createUuid(), false));
    // The edited list still has the same rows as the original even though one text differs, while
    // the swapped order does not. So sameRows compares which rows stand where, not their texts.
    EXPECT_TRUE(sameRows(sentences, *edited));
    EXPECT_FALSE(sameRows(sentences, {sentences[1], sentences[0]}));
}
