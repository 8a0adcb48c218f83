/*
 * Tests the stage that compares a newly trained model with an earlier one. The first test calls
 * previousModel directly on work folders built by hand, and the date of each model there is the
 * modification time of its model file. The other tests train a first model through firstModel,
 * then run a second one. They read the outcome from the runner's log, the recorded script calls
 * and comparison(). A missing or failing comparison script never becomes a run error, and the
 * comparison is logged before the conversion for the phone.
 */
#include "StageTestSupport.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// The one log line expected when no comparison can be made; the tests count it to tell a tolerated
// failure from a clean comparison.
const QString kNotPossible = QStringLiteral("Vergleich nicht möglich – das Training ist trotzdem fertig.");

class ComparisonStageTest : public StageTest {
protected:
    // A finished model in the work folder, trained at `when`.
    void finished(const QString &name, const QDateTime &when)
    {
        // Only a model.safetensors file makes a run finished for the look-up, and its modification
        // time, set below, is the date the candidates are judged by.
        const QString marker = work(QStringLiteral("model/model.safetensors"), name);
        writeFile(marker, "weights");
        QFile file(marker);
        // The file has to be open before setFileTime can change its timestamp.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Trains Ilse-V1, the predecessor of the runs below.
    void firstModel()
    {
        // This run becomes Ilse-V1, the name the comparison tests below expect as the predecessor.
        runSize(ModelSize::base);
        ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
        // Dropping the calls file leaves only the next run's script calls for scriptCalls to read.
        QFile::remove(m_calls);
    }
};

TEST_F(ComparisonStageTest, ThePredecessorIsTheLatestOlderModelOfThePersonElseOfAnyone)
{
    const QDateTime t = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
    // Each case gives the run, its own model date if it has one, the other finished runs with
    // their dates, and the expected predecessor. Take the first case: Mirel-V3 at t+3h, Mirel-V1
    // at t+2h and Mirel-V2 at t+1h. It yields Mirel-V1, the latest older model, whatever its
    // version number.
    const struct Case {
        const char *name;
        QString run;
        std::optional<QDateTime> runDate; // none: the run has no model yet
        QList<QPair<QString, QDateTime>> others;
        std::optional<QString> expected;
    } cases[] = {
        {"the later of two, even with the lower version", "Mirel-V3", t.addSecs(3 * 3600),
         {{"Mirel-V1", t.addSecs(2 * 3600)}, {"Mirel-V2", t.addSecs(3600)}}, QStringLiteral("Mirel-V1")},
        {"same person whatever the case and separator", "Mirel-V8", t.addSecs(3 * 3600),
         {{"mirel_v7", t.addSecs(3600)}, {"Bertold-V5", t.addSecs(2 * 3600)}}, QStringLiteral("mirel_v7")},
        {"only another person's", "Mirel-V1", t.addSecs(3 * 3600), {{"Bertold-V5", t.addSecs(3600)}}, QStringLiteral("Bertold-V5")},
        {"a run without a version: anyone's", "Mirel", t.addSecs(3 * 3600),
         {{"Mirel-V2", t.addSecs(3600)}, {"Bertold-V5", t.addSecs(2 * 3600)}}, QStringLiteral("Bertold-V5")},
        {"never a newer one", "Mirel-V3", t.addSecs(3 * 3600), {{"Mirel-V1", t.addSecs(4 * 3600)}}, std::nullopt},
        {"hidden entries count", "Mirel-V3", t.addSecs(3 * 3600), {{".Mirel-V1", t.addSecs(3600)}}, QStringLiteral(".Mirel-V1")},
        {"equal dates: the first by name", "Mirel-V3", t.addSecs(3 * 3600),
         {{"Mirel-V2", t.addSecs(3600)}, {"Mirel-V1", t.addSecs(3600)}}, QStringLiteral("Mirel-V1")},
        {"without a model of its own: older than now", "Mirel-V3", std::nullopt,
         {{"Mirel-V1", t}, {"Mirel-V2", m_now.addDays(1)}}, QStringLiteral("Mirel-V1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty work folder, so models left by earlier cases never
        // count.
        QDir(m_data + QStringLiteral("/work")).removeRecursively();
        // Neither an unfinished run nor a stray file is a candidate.
        QDir().mkpath(work(QStringLiteral("model"), QStringLiteral("Mirel-V0")));
        // Zettel-V9 holds only notes.txt and no model file, so it is passed over although it is
        // named like a run.
        writeFile(work(QStringLiteral("notes.txt"), QStringLiteral("Zettel-V9")), "x");
        // A run without a date gets no model file. The last case then shows that m_now is the
        // cut-off: Mirel-V1 at t is taken, while Mirel-V2, dated a day after m_now, is not.
        if (c.runDate)
            finished(c.run, *c.runDate);
        for (const auto &[name, date] : c.others)
            finished(name, date);

        const std::optional<Predecessor> found = m_runner->previousModel(c.run);

        // Presence is compared first, so the name and folder checks below only run when both sides
        // hold a value.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->name, *c.expected);
            // The folder handed on is the predecessor's own model folder inside its work folder.
            EXPECT_EQ(found->modelFolder, work(QStringLiteral("model"), *c.expected));
        }
    }
    // With the whole work folder gone, the look-up yields no predecessor instead of failing.
    QDir(m_data + QStringLiteral("/work")).removeRecursively();
    EXPECT_EQ(m_runner->previousModel(QStringLiteral("Mirel-V1")), std::nullopt) << "no work folder at all";
}

TEST_F(ComparisonStageTest, ANewModelIsComparedWithThePersonsPreviousOne)
{
    firstModel();
    // A second run of the same person with a higher version, so the predecessor rule picks the
    // first run.
    runSize(ModelSize::base, QStringLiteral("Ilse-V2"));

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    EXPECT_TRUE(m_runner->comparePlanned());
    EXPECT_TRUE(m_runner->log().contains(QStringLiteral("\n\n— Vergleich mit dem Vorgänger: Ilse-V2 gegen Ilse-V1 —\n")));
    const QList<QStringList> compare = scriptCalls(QStringLiteral("compare_models"));
    ASSERT_EQ(compare.size(), 1);
    // The first entry of the recorded call is left out. The rest must match exactly this order:
    // the new run's converted manifest, the new and old model folders, and both names. The bare
    // work form is the first run's folder, which the rename in the last test confirms.
    EXPECT_EQ(compare[0].mid(1),
              (QStringList{QStringLiteral("--manifest"), work(QStringLiteral("converted/manifest.jsonl"), QStringLiteral("Ilse-V2")),
                           QStringLiteral("--new"), work(QStringLiteral("model"), QStringLiteral("Ilse-V2")), QStringLiteral("--old"),
                           work(QStringLiteral("model")), QStringLiteral("--new-name"), QStringLiteral("Ilse-V2"),
                           QStringLiteral("--old-name"), QStringLiteral("Ilse-V1")}));
    ASSERT_TRUE(m_runner->comparison().has_value());
    EXPECT_EQ(m_runner->comparison()->oldName, QStringLiteral("Ilse-V1"));
    EXPECT_EQ(m_runner->comparison()->newName, QStringLiteral("Ilse-V2"));
    EXPECT_EQ(m_runner->comparison()->count, 4);
    EXPECT_FALSE(m_runner->log().contains(QStringLiteral("COMPARE_JSON")));
    EXPECT_EQ(countInLog(kNotPossible), 0);
    // The log positions prove the order: the comparison header comes before the header of the
    // phone conversion.
    EXPECT_GT(logIndex(QStringLiteral("— Modell wird fürs iPhone aufbereitet —")),
              logIndex(QStringLiteral("— Vergleich mit dem Vorgänger: Ilse-V2 gegen Ilse-V1 —")));
}

TEST_F(ComparisonStageTest, TheChildrenThatRunTheModelLetTheirIdleWorkersSleep)
{
    firstModel();
    // Clearing waiting.txt leaves only the second run's entries, so train_whisper is judged on
    // that run as well.
    QFile::remove(path(QStringLiteral("waiting.txt")));
    runSize(ModelSize::base, QStringLiteral("Ilse-V2"));

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    // Each of the three scripts started in the second run gets the same single setting line.
    for (const char *script : {"train_whisper", "compare_models", "check_recordings"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(waitingSettings(QString::fromLatin1(script)), QStringList{QStringLiteral("PASSIVE 4")});
    }
}

TEST_F(ComparisonStageTest, AFailingComparisonIsToleratedAndTheConversionFollows)
{
    firstModel();
    // Both faults run in turn against the same first model. Each one must leave the run without
    // error and with the comparison still counted as planned.
    for (const char *fault : {"exit", "exit-after-result"}) {
        SCOPED_TRACE(fault);
        faults(QByteArray("compare_models=") + fault);
        runSize(ModelSize::base, QStringLiteral("Ilse-V2"));

        EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
        EXPECT_TRUE(m_runner->comparePlanned());
        // The not-possible line appears once per run and before the conversion header, so the
        // conversion still follows.
        EXPECT_EQ(countInLog(kNotPossible), 1);
        // A result printed before the failure stays.
        EXPECT_EQ(m_runner->comparison().has_value(), QByteArray(fault) == "exit-after-result");
        EXPECT_GT(logIndex(QStringLiteral("— Modell wird fürs iPhone aufbereitet —")), logIndex(kNotPossible));
    }
}

TEST_F(ComparisonStageTest, WithoutTheComparisonScriptTheStageIsLeftOutSilently)
{
    firstModel();
    // Without the script file the stage is never planned, and no line containing Vergleich is
    // written, not even the not-possible note.
    QFile::remove(m_scripts + QStringLiteral("/compare_models.py"));
    runSize(ModelSize::base, QStringLiteral("Ilse-V2"));

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_FALSE(m_runner->comparePlanned());
    EXPECT_FALSE(m_runner->log().contains(QStringLiteral("Vergleich")));
}

TEST_F(ComparisonStageTest, APredecessorNameThatBeginsWithADashIsNeverReadAsAnOption)
{
    firstModel();
    // The first run's work folder is renamed, so the predecessor's name now starts with a dash.
    ASSERT_TRUE(QDir().rename(work(), work({}, QStringLiteral("-Ilse-V1"))));
    runSize(ModelSize::base, QStringLiteral("Ilse-V2"));

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    const QList<QStringList> compare = scriptCalls(QStringLiteral("compare_models"));
    ASSERT_EQ(compare.size(), 1);
    // Joined with = into one token, the name can't be taken as a separate option. An ordinary
    // name, as in the second test, is passed as a flag and a value in two arguments.
    EXPECT_EQ(compare[0].last(), QStringLiteral("--old-name=-Ilse-V1"));
    EXPECT_EQ(countInLog(kNotPossible), 0);
    ASSERT_TRUE(m_runner->comparison().has_value());
    EXPECT_EQ(m_runner->comparison()->oldName, QStringLiteral("-Ilse-V1"));
}

} // namespace
} // namespace HalvoraTest
