/*
 * Checks that runQueuedSizes trains several model sizes one after another, each under the next
 * version of the given name, and drops whatever is still queued when a run fails or is stopped.
 * The fixture installs a training script that writes a finished model folder under its fourth
 * argument, so each later run finds the earlier name taken. That script fails for whisper-small
 * only while a marker file exists. trainedNames reads the model names back from the recorded
 * training calls. The tests also watch the changed signal to see what queuedSizes and runIsOn
 * report while the queue runs.
 */
#include "DriverTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Halvora;

namespace HalvoraTest {
namespace {

class QueuedRunsTest : public DriverTest {
protected:
    // The marker's path is written into the script once, here, so a case switches the failure on
    // or off just by creating or removing the file, without rewriting the script.
    QueuedRunsTest()
    {
        // A training that leaves a finished model, so the next name counts it.
        script(QStringLiteral("train_whisper"), "mkdir -p \"$4\"\nfor f in tokenizer.json config.json model.safetensors; do echo '{}' > \"$4/$f\"; done\n"
                                                "case \"$*\" in *whisper-small*) [ -e '" + path(QStringLiteral("small-fails")).toUtf8() + "' ] && exit 1;; esac\nexit 0\n");
    }
    // The model names the runs trained, from the training calls.
    QStringList trainedNames()
    {
        // Names come back in call order, which is the order the queue ran its sizes.
        QStringList names;
        // Takes the path segment right after "/work/", so a call holding ".../work/A-V5/model"
        // yields "A-V5".
        for (const QString &call : callsOf(QStringLiteral("train_whisper")))
            names.append(call.section(QStringLiteral("/work/"), 1).section(QLatin1Char('/'), 0, 0));
        return names;
    }
    // A single export file for phone code AB12; every queued run trains from this same source.
    TrainingSource source() { return TrainingSource::file(package(QStringLiteral("AB12"))); }
};

// A versioned name counts up from its own number (V4, then V5). A name without a version gets -V1,
// then -V2. A failing first run stops the queue, so only one name is trained.
TEST_F(QueuedRunsTest, EachFurtherSizeGetsTheNextVersionOfTheGivenName)
{
    const struct {
        const char *name;
        QString given;
        QList<ModelSize> sizes;
        bool smallFails;
        QStringList trained;
    } cases[] = {
        {"one size", QStringLiteral("Ilse-V4"), {ModelSize::base}, false, {QStringLiteral("Ilse-V4")}},
        {"small then base", QStringLiteral("Ilse-V4"), {ModelSize::small, ModelSize::base}, false,
         {QStringLiteral("Ilse-V4"), QStringLiteral("Ilse-V5")}},
        {"a name without a version", QStringLiteral("Mirel"), {ModelSize::base, ModelSize::base, ModelSize::base}, false,
         {QStringLiteral("Mirel"), QStringLiteral("Mirel-V1"), QStringLiteral("Mirel-V2")}},
        {"the first run fails", QStringLiteral("Ilse-V4"), {ModelSize::small, ModelSize::base}, true, {QStringLiteral("Ilse-V4")}},
    };
    // All cases share one fixture, so the work folders, the call log and the marker are reset at
    // the start of each case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the model folders left by an earlier case would count as taken names and
        // push this case's versions higher.
        QDir(m_data + QStringLiteral("/work")).removeRecursively();
        // Clears the call log so trainedNames sees only this case's training calls.
        QFile::remove(m_calls);
        if (c.smallFails)
            writeFile(path(QStringLiteral("small-fails")), "");
        else
            QFile::remove(path(QStringLiteral("small-fails")));
        // Holds one snapshot per change that touches the queued sizes, and ignores changes to
        // other fields.
        QList<QList<ModelSize>> seen;
        QObject::connect(m_runner.get(), &PipelineRunner::changed, m_runner.get(), [&](PipelineState::Fields fields) {
            if (fields.testFlag(PipelineState::Field::queuedSizes))
                seen.append(m_runner->queuedSizes());
        });

        await(m_runner->runQueuedSizes(source(), c.given, c.sizes));
        // Drops every slot on changed. The lambda holds a reference to seen, which goes out of
        // scope at the end of this iteration, and the next case connects a new one.
        QObject::disconnect(m_runner.get(), &PipelineRunner::changed, nullptr, nullptr);

        EXPECT_EQ(trainedNames(), c.trained);
        EXPECT_TRUE(m_runner->queuedSizes().isEmpty());
        // With {small, base} the first report is {base}: the first size has already been taken off
        // the queue. With a single size the queue never holds anything, so the only report is the
        // empty list at the end.
        if (c.sizes.size() > 1)
            EXPECT_EQ(seen.value(0), c.sizes.mid(1)) << "the views see what follows the first run";
        else
            EXPECT_EQ(seen, QList<QList<ModelSize>>{{}}) << "only the queue's end is told";
    }
}

// on records runIsOn at every change of the runner, whatever field changed.
TEST_F(QueuedRunsTest, TheQueueIsOnFromItsStartToItsEndAcrossTheMomentBetweenItsRuns)
{
    QList<bool> on;
    QObject::connect(m_runner.get(), &PipelineRunner::changed, m_runner.get(),
                     [&] { on.append(m_runner->runIsOn()); });
    // Nothing is running before the queue starts.
    EXPECT_FALSE(m_runner->runIsOn());

    await(m_runner->runQueuedSizes(source(), QStringLiteral("Ilse-V4"), {ModelSize::small, ModelSize::base}));

    ASSERT_EQ(trainedNames(), (QStringList{QStringLiteral("Ilse-V4"), QStringLiteral("Ilse-V5")}));
    ASSERT_FALSE(on.isEmpty());
    EXPECT_TRUE(on.first());
    EXPECT_FALSE(on.last()) << "the queue's end is told";
    // Sorted in reverse means the values never go from false back to true. {true, true, false}
    // passes; {true, false, true, false} fails, which is what a gap between the two runs would
    // look like.
    EXPECT_TRUE(std::is_sorted(on.rbegin(), on.rend())) << "the first run's end did not look like the queue's";
    EXPECT_FALSE(m_runner->runIsOn());
}

// Stops the queue from inside the changed handler at the moment the first run enters its finishing
// stage.
TEST_F(QueuedRunsTest, AStopWhileTheFirstSizeFinishesTrainsNoSecondSize)
{
    // The finishing stage places the model and cannot be stopped; the queue behind it can.
    QObject::connect(m_runner.get(), &PipelineRunner::changed, m_runner.get(), [this](PipelineState::Fields fields) {
        // changed fires for many fields; both tests are needed so that the cancel happens once, on
        // entering the finishing stage.
        if (fields.testFlag(PipelineState::Field::currentStage) && m_runner->currentStage() == PipelineStage::finish) {
            m_runner->cancel();
            // The cancel empties the queue at once, while the finishing stage is still in
            // progress.
            EXPECT_TRUE(m_runner->queuedSizes().isEmpty());
        }
    });

    await(m_runner->runQueuedSizes(source(), QStringLiteral("Ilse-V4"), {ModelSize::small, ModelSize::base}));

    // Only the first size was trained.
    EXPECT_EQ(trainedNames(), QStringList{QStringLiteral("Ilse-V4")});
    // Its model was still finished and named, because the finishing stage is not stopped.
    EXPECT_EQ(m_runner->finishedModelName(), QStringLiteral("Ilse-V4"));
    EXPECT_EQ(m_runner->lastModelName(), QStringLiteral("Ilse-V4")) << "no second run began";
    EXPECT_TRUE(m_runner->queuedSizes().isEmpty());
    EXPECT_FALSE(m_runner->runIsOn());
}

// A file source goes through the conversion script. Here that script prints a ready line and then
// loops until it gets TERM, which it answers by exiting with 1. This keeps the first run busy
// while a second call is made and the cancel is sent.
TEST_F(QueuedRunsTest, AStoppedRunEndsTheQueueAndACallDuringARunChangesNothing)
{
    // With an empty body, the import script does nothing if it is called at all.
    script(QStringLiteral("library_import"), "");
    script(QStringLiteral("convert_mireldb"), "echo bereit\ntrap 'exit 1' TERM\nwhile :; do sleep 0.05; done\n");
    bool ended = false;
    // The coroutine takes its arguments by value and captures nothing. It sets ended only after
    // runQueuedSizes has returned.
    auto queue = [](PipelineRunner *runner, TrainingSource source, QList<ModelSize> sizes, bool *ended) -> QCoro::Task<void> {
        co_await runner->runQueuedSizes(source, QStringLiteral("Ilse-V1"), sizes);
        *ended = true;
    };
    const QList<ModelSize> sizes{ModelSize::base, ModelSize::small};
    // The queue runs in the background while the test goes on; task is kept until the test ends.
    QCoro::Task<void> task = queue(m_runner.get(), source(), sizes, &ended);
    // Waits until the conversion script has printed its line and the runner holds its process. At
    // that point the base run is mid-stage and small waits in the queue.
    QTRY_VERIFY(countInLog(QStringLiteral("bereit")) == 1 && m_runner->currentProcess());
    EXPECT_EQ(m_runner->queuedSizes(), QList<ModelSize>{ModelSize::small});

    // A call made while a queue runs returns without touching the queue.
    await(m_runner->runQueuedSizes(source(), QStringLiteral("Other-V1"), {ModelSize::turbo}));
    EXPECT_EQ(m_runner->queuedSizes(), QList<ModelSize>{ModelSize::small});

    // The cancel empties the queue synchronously, before the running process has ended.
    m_runner->cancel();
    EXPECT_TRUE(m_runner->queuedSizes().isEmpty()) << "a stop drops the queue at once";
    // Up to ten seconds for the stopped script to exit and the queue coroutine to return.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
    // One conversion call proves that the queued small size never started.
    EXPECT_EQ(callsOf(QStringLiteral("convert_mireldb")).size(), 1);
    EXPECT_TRUE(m_runner->queuedSizes().isEmpty());
}

} // namespace
} // namespace HalvoraTest
