/*
 * Checks the run's log file, which is written next to the window text. The bytes written are
 * compared with expected files from PIPELINE_TEST_DATA under a controlled clock, for fresh and
 * continued starts, for entries after the run ends and for a file that cannot be created.
 * RunLog::belongsInFile decides which entries reach the file at all, which is why progress bars
 * show in the window but mostly not on disk.
 */
#include "PipelineTestSupport.h"

#include "pipeline/RunLog.h"
#include "PipelineRunnerProbe.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace HalvoraTest {
namespace {

QByteArray expectedFile(const char *name)
{
    // An empty read is flagged, so a missing data file fails the test instead of comparing two
    // empty byte arrays.
    const QByteArray bytes = readFile(QStringLiteral(PIPELINE_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}

class RunLogTest : public RunnerTest {
protected:
    // mkpath also returns true when the folder already exists, so several calls in one test all
    // yield the same usable path.
    QString workFolder()
    {
        const QString folder = path(QStringLiteral("work/Ilse-V3"));
        QDir().mkpath(folder);
        return folder;
    }

    // The first run of the expected files: a line logged before the file exists, a stage
    // header, progress bars, and text that is not ASCII.
    void logFullRun()
    {
        m_runner->resetForRun({}, ModelSize::base, false);
        m_runner->appendLog(QStringLiteral("Vorhandenes Modell Ilse-V3 in den Papierkorb gelegt."));
        // Each advance moves the clock by whole seconds so that records carry distinct stamps; the
        // three steps in this run add up to 65 s.
        advance(1);
        m_runner->openLogFile(workFolder(), QStringLiteral("Ilse-V3"), RunLog::Start::fresh);
        advance(1);
        m_runner->appendLog(QStringLiteral("\n— Sprachmodell wird trainiert —"));
        m_runner->appendLog(QStringLiteral("40%|████      | 4/10 [00:04<00:06,  1.00it/s]"));
        m_runner->appendLog(QStringLiteral("100%|██████████| 10/10 [00:10<00:00,  1.00it/s]"));
        m_runner->appendLog(QStringLiteral("PROGRESS 10/10"));
        m_runner->appendLog(QStringLiteral("Hörtest: „Grüß Gott“ 🎙️"));
        advance(63);
        m_runner->appendLog(QStringLiteral("{'eval_wer': 12.5, 'epoch': 3.0}"));
    }
};

TEST_F(RunLogTest, AFullRunWritesStampedRecordsAndLeavesProgressBarsOut)
{
    logFullRun();
    // The file is named training.log inside the work folder passed to openLogFile.
    EXPECT_EQ(m_runner->logFilePath(), QDir(workFolder()).filePath(QStringLiteral("training.log")));
    EXPECT_EQ(logFileBytes(), expectedFile("training-full-run.log"));
    // The window keeps every entry, progress bars included.
    EXPECT_TRUE(m_runner->log().startsWith(
        QStringLiteral("Vorhandenes Modell Ilse-V3 in den Papierkorb gelegt.\n\n— Sprachmodell wird trainiert —\n40%|")));
}

TEST_F(RunLogTest, ConvertingAgainAppendsHeaderAndTheEarlierTextToTheOldFile)
{
    logFullRun();
    m_runner->finishRun(KeepAwake());
    m_now = at(10, 0, 0);
    // A convert-only run (the true argument) started with Start::continued adds to the existing
    // training.log rather than starting it over, with its header stamped at the new time.
    m_runner->resetForRun({}, ModelSize::base, true);
    m_runner->openLogFile(workFolder(), QStringLiteral("Ilse-V3"), RunLog::Start::continued);
    m_runner->appendLog(QStringLiteral("\n— Umwandlung wird wiederholt (das Training ist schon fertig) —"));
    EXPECT_EQ(logFileBytes(), expectedFile("training-convert-again.log"));
}

TEST_F(RunLogTest, ConvertingAgainWithoutAFileStartsOne)
{
    // This line is logged before any run or file exists. The continued start below finds no file,
    // creates one, and writes its header plus this kept line, both stamped 09:30:00, the clock's
    // unchanged time.
    m_runner->appendLog(QStringLiteral("alte Zeile"));
    m_runner->resetForRun({}, ModelSize::small, true);
    m_runner->openLogFile(workFolder(), QStringLiteral("Ilse-V3"), RunLog::Start::continued);
    EXPECT_EQ(logFileBytes(), QByteArray("09:30:00  Talvo-Training Ilse-V3 (Noch genauer (small)), gestartet "
                                         "14.03.26, 09:30:00\n09:30:00  alte Zeile\n"));
}

TEST_F(RunLogTest, OpeningClearsTheLastLoggedUploadKey)
{
    // Opening a file is expected to reset this key to empty.
    PipelineRunnerProbe::set(*m_runner, &PipelineState::lastLoggedUploadKey, QStringLiteral("uploaded"));
    m_runner->openLogFile(workFolder(), QStringLiteral("Ilse-V3"), RunLog::Start::fresh);
    EXPECT_EQ(m_runner->lastLoggedUploadKey(), std::nullopt);
}

TEST_F(RunLogTest, WithoutAFileOnlyTheWindowTextChanges)
{
    // One append should yield one notification on the log field even though no file is open.
    const PipelineChangeCounter logSpy(*m_runner, PipelineState::Field::log);
    m_runner->appendLog(QStringLiteral("Zeile"));
    EXPECT_EQ(m_runner->log(), QStringLiteral("Zeile\n"));
    EXPECT_EQ(logSpy.count(), 1);
    EXPECT_EQ(m_runner->logFile(), nullptr);
    EXPECT_EQ(m_runner->logFilePath(), std::nullopt);
}

TEST_F(RunLogTest, TheFileStaysOpenAfterTheRunForLaterEntries)
{
    logFullRun();
    m_runner->finishRun(KeepAwake());
    m_runner->appendLog(QStringLiteral("iCloud: hochgeladen"));
    // 09:31:05 is the start time 09:30:00 plus the 65 s advanced in logFullRun, so the entry went
    // to the file that stayed open after finishRun.
    EXPECT_TRUE(logFileBytes().endsWith("09:31:05  iCloud: hochgeladen\n"));
}

// A run whose own file can't be opened must not write into the previous run's file, nor
// name it in "Protokoll wird gespeichert in: …" or the error report.
TEST_F(RunLogTest, ARunWithoutItsOwnFileLeavesThePreviousFileAlone)
{
    logFullRun();
    m_runner->finishRun(KeepAwake());
    const QString previous = *m_runner->logFilePath();
    const QByteArray before = logFileBytes();

    m_runner->resetForRun({}, ModelSize::base, false);
    m_runner->appendLog(QStringLiteral("vor dem Öffnen"));
    // The work folder is a file: no log can be created in it.
    writeFile(path(QStringLiteral("blocked")), "x");
    m_runner->openLogFile(path(QStringLiteral("blocked")), QStringLiteral("Ilse-V4"), RunLog::Start::fresh);
    m_runner->appendLog(QStringLiteral("nach dem Öffnen"));

    // After the failed open, both the file and its path are empty rather than still pointing at
    // the previous run's file.
    EXPECT_EQ(m_runner->logFile(), nullptr);
    EXPECT_EQ(m_runner->logFilePath(), std::nullopt);
    EXPECT_EQ(readFile(previous), before);
    EXPECT_EQ(m_runner->log(), QStringLiteral("vor dem Öffnen\nnach dem Öffnen\n"));
}

TEST(RunLogRuleTest, ProgressBarsReachTheFileOnlyAtOneHundredPercent)
{
    // The cases fit this rule: an entry containing "%|" stays out of the file unless it also
    // contains "100%|". So "1100%|" is kept because it ends in that text, while "100%%|" and a
    // bare "%|" are dropped; a percent sign or a bar on its own never excludes an entry.
    const struct {
        const char *entry;
        bool inFile;
    } cases[] = {
        {"40%|████      | 4/10", false},
        {"100%|██████████| 10/10", true},
        {"Map: 100%|██████████| 1200/1200 [00:01<00:00]", true},
        {"Map:  99%|█████████▉| 1199/1200", false},
        {"Genauigkeit 40 %", true},
        {"a|b", true},
        {"%|", false},
        {"50%%|", false},
        {"fertig: 100%", true},
        {"100%%|", false},
        {"1100%|", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(RunLog::belongsInFile(QString::fromUtf8(c.entry)), c.inFile);
    }
}

} // namespace
} // namespace HalvoraTest
