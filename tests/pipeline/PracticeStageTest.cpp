/*
 * Tests the practice stage: its helpers that read the person's own texts from a manifest, turn
 * proposals into review sentences and list hard words, and the stage itself as StageTest runs it.
 * A run calls the check_recordings script with the manifest, the model and a limit of 15. It then
 * builds review sentences the way SentenceCorpus::buildPracticeSentences does and logs a fixed
 * sequence of lines under kHeader. Further tests rerun the stage with convertOnly, with no hard
 * words, with a failing check, with no check script, or with sentences already sent, and check the
 * log and the proposals.
 */
#include "StageTestSupport.h"

#include "pipeline/PracticeStage.h"
#include "records/SentenceCorpus.h"
#include "PipelineRunnerProbe.h"

#include <QFile>
#include <QSet>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// The first line the stage logs; practiceLines() starts its cut here.
const QString kHeader = QStringLiteral("— Übungssätze für schwierige Wörter —");

class PracticeStageTest : public StageTest {
protected:
    // The practice stage's lines, from its header to the finishing stage's.
    QStringList practiceLines() const
    {
        const QStringList lines = logLines();
        const qsizetype start = lines.lastIndexOf(kHeader);
        const qsizetype end = lines.indexOf(QStringLiteral("— Fertig machen —"), start);
        return lines.mid(start, end < 0 ? -1 : end - start);
    }
};

// The duplicate line appears once, the testSet line is left out, and the two-word line is too
// short. Lines with no category or a non-string category are kept. Blank, non-JSON and array
// lines, and lines with a missing or non-string text, are skipped. The inner runs of spaces
// survive as they are, and a missing file gives an empty list.
TEST(PracticeTexts, OwnTextsAreDistinctSentencesOfThreeWordsOutsideTheTestList)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath(QStringLiteral("manifest.jsonl"));
    writeFile(manifest,
              "{\"text\": \"Der Hund läuft\", \"category\": \"trainingSentence\"}\n"
              "{\"text\": \"Der Hund läuft\", \"category\": \"trainingSentence\"}\n"
              "{\"text\": \"Ich hätte gern Tee\", \"category\": \"testSet\"}\n"
              "{\"text\": \"Zwei Wörter\", \"category\": \"trainingSentence\"}\n"
              "{\"text\": \"Ohne  Kategorie   gesprochen\"}\n"
              "{\"text\": \"Eine andere Kategorie hier\", \"category\": 7}\n"
              "\n"
              "kein JSON\n"
              "[\"eine\", \"Liste\", \"hier\"]\n"
              "{\"text\": 12, \"category\": \"trainingSentence\"}\n"
              "{\"category\": \"trainingSentence\"}\n");
    EXPECT_EQ(PracticeStage::readOwnTexts(manifest),
              (QStringList{QStringLiteral("Der Hund läuft"), QStringLiteral("Ohne  Kategorie   gesprochen"),
                           QStringLiteral("Eine andere Kategorie hier")}));
    EXPECT_TRUE(PracticeStage::readOwnTexts(dir.filePath(QStringLiteral("fehlt.jsonl"))).isEmpty());
}

// Duplicates are not merged: three proposals give three review sentences, each included and each
// with its own non-null id. hardWordList keeps the input order, so Zug stays before Brücke.
TEST(PracticeTexts, ReviewSentencesAreIncludedWithFreshIds)
{
    const QList<PracticeSentence> sentences{{QStringLiteral("Der Apfel ist rot."), QStringLiteral("Apfel")},
                                            {QStringLiteral("Der Apfel ist rot."), QStringLiteral("Apfel")},
                                            {QStringLiteral("Heute ist schön."), QString()}};
    const QList<ReviewSentence> review = PracticeStage::makeReviewSentences(sentences);
    ASSERT_EQ(review.size(), 3);
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < review.size(); ++i) {
        EXPECT_EQ(review[i].text, sentences[i].text);
        EXPECT_EQ(review[i].word, sentences[i].word);
        EXPECT_TRUE(review[i].include);
        EXPECT_FALSE(review[i].id.isNull());
        ids.insert(review[i].id);
    }
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(PracticeStage::hardWordList({{QStringLiteral("Zug"), 2, 1, {}}, {QStringLiteral("Brücke"), 1, 1, {}}}),
              (QStringList{QStringLiteral("Zug"), QStringLiteral("Brücke")}));
}

TEST_F(PracticeStageTest, TheStageNamesTheHardWordsChecksTheRecordingsAndProposesSentences)
{
    runSize(ModelSize::base);

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    ASSERT_FALSE(m_runner->hardWords().isEmpty());
    const QList<QStringList> checks = scriptCalls(QStringLiteral("check_recordings"));
    ASSERT_EQ(checks.size(), 1);
    // The first recorded argument is skipped; the rest must match, with the limit passed as 15.
    EXPECT_EQ(checks[0].mid(1), (QStringList{QStringLiteral("--manifest"), work(QStringLiteral("converted/manifest.jsonl")),
                                             QStringLiteral("--model"), work(QStringLiteral("model")), QStringLiteral("--limit"),
                                             QStringLiteral("15")}));

    const qsizetype retries = m_runner->retryTexts().size();
    // The expected list is built from the same hard words, own texts, sent sentences and retry
    // count the stage used, so only the stage's wiring is under test.
    const QList<PracticeSentence> expected = SentenceCorpus::buildPracticeSentences(
        m_runner->hardWords(), PracticeStage::readOwnTexts(work(QStringLiteral("converted/manifest.jsonl"))),
        SentenceCorpus::loadSentSentences(QStringLiteral("Ilse")), retries);
    ASSERT_EQ(m_runner->reviewSentences().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_runner->reviewSentences()[i].text, expected[i].text);
        EXPECT_EQ(m_runner->reviewSentences()[i].word, expected[i].word);
        EXPECT_TRUE(m_runner->reviewSentences()[i].include);
    }
    EXPECT_EQ(m_runner->practiceSource(), QStringLiteral("Satzsammlung"));

    // Which check line is expected depends on whether the run marked any model sentences to be
    // spoken again.
    EXPECT_EQ(practiceLines(),
              (QStringList{kHeader,
                           QStringLiteral("Schwierige Wörter: ") + PracticeStage::hardWordList(m_runner->hardWords()).join(QStringLiteral(", ")),
                           QStringLiteral("Prüfe die Modellsatz-Aufnahmen …"),
                           retries > 0 ? QString::number(retries) + QStringLiteral(" Modellsätze zum erneuten Sprechen vorgemerkt.")
                                       : QStringLiteral("Alle Modellsätze werden gut erkannt."),
                           QString::number(expected.size()) + QStringLiteral(" Übungssätze zusammengestellt (Satzsammlung).")}));
    // The check's own lines are for itself.
    EXPECT_FALSE(m_runner->log().contains(QStringLiteral("RETRY_JSON")));
}

// Each case reruns convertOnly on the same runner after one full run. Seeding a stale retry text
// shows whether it is cleared. The check line must appear exactly when the script exists. With no
// script or a failing check, the retry texts end empty. In every case the corpus still proposes
// sentences.
TEST_F(PracticeStageTest, NoHardWordsNoCheckScriptOrAFailingCheckStillEndInProposals)
{
    runSize(ModelSize::base);
    ASSERT_EQ(m_runner->errorMessage(), std::nullopt);
    const struct {
        const char *name;
        bool hardWords;
        bool script;
        QByteArray faults;
        QStringList lines;
    } cases[] = {
        {"no hard words", false, true, "",
         {QStringLiteral("Keine auffällig schwierigen Wörter gefunden."), QStringLiteral("Prüfe die Modellsatz-Aufnahmen …")}},
        {"a failing check", true, true, "check_recordings=exit",
         {QStringLiteral("Prüfe die Modellsatz-Aufnahmen …"), QStringLiteral("Alle Modellsätze werden gut erkannt.")}},
        {"no check script", true, false, "", {}},
    };
    const QList<HardWord> hardWords = m_runner->hardWords();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        faults(c.faults);
        PipelineRunnerProbe::set(*m_runner, &PipelineState::hardWords, c.hardWords ? hardWords : QList<HardWord>());
        PipelineRunnerProbe::set(*m_runner, &PipelineState::retryTexts, {QStringLiteral("vom letzten Mal")});
        if (!c.script)
            QFile::rename(m_scripts + QStringLiteral("/check_recordings.py"), m_scripts + QStringLiteral("/weg.py"));
        runSize(ModelSize::base, QStringLiteral("Ilse-V1"), RunKind::convertOnly);
        if (!c.script)
            QFile::rename(m_scripts + QStringLiteral("/weg.py"), m_scripts + QStringLiteral("/check_recordings.py"));

        EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
        const QStringList lines = practiceLines();
        for (const QString &line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        EXPECT_EQ(lines.contains(QStringLiteral("Prüfe die Modellsatz-Aufnahmen …")), c.script);
        if (!c.script || !c.faults.isEmpty()) {
            EXPECT_TRUE(m_runner->retryTexts().isEmpty());
        }
        EXPECT_EQ(lines.last(), QString::number(m_runner->reviewSentences().size())
                                    + QStringLiteral(" Übungssätze zusammengestellt (Satzsammlung)."));
        EXPECT_FALSE(m_runner->reviewSentences().isEmpty()) << "the corpus still proposes";
    }
}

// After every proposal has been recorded as sent to Ilse, a second run may propose none of those
// texts again.
TEST_F(PracticeStageTest, SentencesAlreadySentToThePersonAreNotProposedAgain)
{
    runSize(ModelSize::base);
    ASSERT_FALSE(m_runner->reviewSentences().isEmpty());
    QStringList sent;
    for (const ReviewSentence &sentence : m_runner->reviewSentences())
        sent.append(sentence.text);
    // Recorded under the name part of "Ilse-V1".
    SentenceCorpus::recordSentSentences(sent, QStringLiteral("Ilse"));

    runSize(ModelSize::base, QStringLiteral("Ilse-V1"), RunKind::convertOnly);

    for (const ReviewSentence &sentence : m_runner->reviewSentences())
        EXPECT_FALSE(sent.contains(sentence.text)) << sentence.text.toStdString();
}

} // namespace
} // namespace HalvoraTest
