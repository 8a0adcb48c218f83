// A named pipe in place of a practice file, the sent-sentence file or the history: every
// reader goes past it at once, as past any file it can't read.
#include "records/PracticeFile.h"
#include "records/SentSentences.h"
#include "records/TrainingHistory.h"

#include "FaultInjection.h"
#include "TestSupport.h"

#include <QFileInfo>

#include <functional>

using namespace Halvora;

namespace {

class PipesInPlaceOfFilesTest : public HalvoraTest::TempDirTest {};

TEST_F(PipesInPlaceOfFilesTest, EveryReaderGoesPastAPipeAtOnce)
{
    const QString practice = path(QStringLiteral("NeueSaetze-Ilse-V1.json"));
    const QString sent = path(QStringLiteral("sent-sentences.json"));
    const QString history = path(QStringLiteral("training-history.json"));
    TrainingHistory::FinishedRun run;
    run.model = QStringLiteral("Ilse-V1");
    run.recordings = 10;

    const struct {
        const char *reader;
        QString pipe;
        std::function<void()> read;
        // What is at the pipe's place afterwards: a file that could be read, or the pipe.
        bool replaced;
    } cases[] = {
        {"PracticeFile::read", practice, [&] { EXPECT_FALSE(PracticeFile::read(practice)); }, false},
        {"SentSentences::load", sent, [&] { EXPECT_TRUE(SentSentences::load(sent, QStringLiteral("Ilse")).isEmpty()); }, false},
        // An unreadable file is set aside and a new one takes its place.
        {"SentSentences::record", sent, [&] { SentSentences::record(sent, {QStringLiteral("Es regnet.")}, QStringLiteral("Ilse")); }, true},
        {"TrainingHistory::load", history, [&] { EXPECT_TRUE(TrainingHistory::load(history).isEmpty()); }, false},
        {"TrainingHistory::record", history, [&] { TrainingHistory::record(history, run, QDateTime::currentDateTimeUtc()); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reader);
        QFile::remove(c.pipe);
        ASSERT_TRUE(HalvoraTest::makePipe(c.pipe));
        EXPECT_TRUE(HalvoraTest::endsInTime(c.read, {c.pipe}));
        EXPECT_EQ(QFileInfo(c.pipe).isFile(), c.replaced);
    }
}

} // namespace
