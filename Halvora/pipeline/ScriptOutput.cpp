// What the scripts' output lines change in the runner.
#include "PipelineRunner.h"

#include "pipeline/ScriptProtocol.h"

#include "environment/TrimmedLines.h"

namespace Halvora {

namespace Protocol = ScriptProtocol;

// Chooses the member function that reads each output line of a child. The choice is wrapped by
// trimmedLines, so handlers get trimmed lines.
PipelineRunner::LineHandler PipelineRunner::outputHandler(Child child)
{
    using Member = void (PipelineRunner::*)(const QString &);
    Member member = nullptr;
    switch (child) {
    case Child::recordings:
    case Child::peftInstall:
    case Child::conversion:
        member = &PipelineRunner::appendLog;
        break;
    case Child::peftCheck:
        // An empty handler: nothing the import check prints is read or logged.
        return {};
    case Child::training:
        member = &PipelineRunner::handleTrainOutput;
        break;
    case Child::comparison:
        member = &PipelineRunner::handleCompareOutput;
        break;
    case Child::recordingCheck:
        member = &PipelineRunner::handleCheckOutput;
        break;
    }
    // The protocol's prefixes and patterns are read from the trimmed line.
    return ShellRunner::trimmedLines([runner = QPointer<PipelineRunner>(this), member](const QString &line) {
        if (runner)
            (runner->*member)(line);
    });
}

PipelineRunner::ProcessHandler PipelineRunner::processHandler(Child child)
{
    // Every child of a run is recorded, so a stop reaches each of them.
    Q_UNUSED(child);
    // Every kind of child goes to setCurrentProcess, so the child argument plays no part.
    return [runner = QPointer<PipelineRunner>(this)](QProcess *process) {
        if (runner)
            runner->setCurrentProcess(process);
    };
}

void PipelineRunner::handleTrainOutput(const QString &line)
{
    // Hard-word and epoch lines are consumed here and never logged. Every other line is logged
    // before it is parsed.
    if (line.startsWith(Protocol::hardWordsPrefix)) {
        if (const auto words = Protocol::decodeHardWords(QStringView(line).mid(Protocol::hardWordsPrefix.size())))
            set(&PipelineState::hardWords, *words);
        return;
    }
    if (line.startsWith(Protocol::epochPrefix)) {
        parseEpoch(line);
        return;
    }
    appendLog(line);
    parseProgress(line);
    // A cheap substring check skips the three regex searches on most lines.
    if (!Protocol::mayHoldErrorRate(line))
        return;
    // One line can carry both the eval rate and the test rates, so both readers run on it.
    if (const auto rate = Protocol::evalErrorRate(line))
        set(&PipelineState::finalErrorRate, *rate);
    parseTestErrorRates(line);
}

void PipelineRunner::handleCompareOutput(const QString &line)
{
    if (!line.startsWith(Protocol::comparePrefix)) {
        appendLog(line);
        return;
    }
    if (const auto comparison = Protocol::decodeComparison(QStringView(line).mid(Protocol::comparePrefix.size())))
        set(&PipelineState::comparison, *comparison);
}

void PipelineRunner::handleCheckOutput(const QString &line)
{
    // Everything else the check prints is for its own use.
    if (!line.startsWith(Protocol::retryPrefix))
        return;
    // A payload that fails to decode leaves the earlier retry texts in place. A decoded list of 20
    // is cut to its first 15 (maximumRetryTexts).
    if (const auto texts = Protocol::decodeRetryTexts(QStringView(line).mid(Protocol::retryPrefix.size())))
        set(&PipelineState::retryTexts, texts->mid(0, Protocol::maximumRetryTexts));
}

void PipelineRunner::parseProgress(const QString &line)
{
    // The early-end notice only sets the flag; the same line is still tried for progress counts.
    if (line.startsWith(Protocol::endedEarlyPrefix))
        set(&PipelineState::trainEndedEarly, true);
    const auto counts = Protocol::parseProgressCounts(line);
    if (!counts)
        return;
    const QDateTime current = now();
    // One notice for the start time, the progress and the remaining time of one line.
    update([&](PipelineState &state) {
        // The clock starts at the first progress line, not at process start, so time spent loading
        // the model is left out.
        if (!state.trainStartedAt)
            state.trainStartedAt = current;
        // Capped at 1.0 when done exceeds total; 50 of 200 gives 0.25.
        state.trainProgress = std::min(counts->done / counts->total, 1.0);
        // Loading the model before the first progress line stays out of the rate.
        const double elapsed = double(state.trainStartedAt->msecsTo(current)) / 1000.0;
        // Needs at least 3 steps and 30 s elapsed; until then the previous remaining time is kept.
        // Example: 10 of 100 after 60 s gives 90 × 60 / 10 = 540 s, which reads "9 Minuten".
        if (counts->done >= 3 && elapsed >= 30) {
            const double remaining = (counts->total - counts->done) * elapsed / counts->done;
            state.trainRemainingTime = Protocol::remainingTimeText(remaining);
        }
    });
}

void PipelineRunner::parseEpoch(const QString &line)
{
    if (const auto epoch = Protocol::parseEpoch(line))
        set(&PipelineState::trainEpoch, *epoch);
}

void PipelineRunner::parseTestErrorRates(const QString &line)
{
    if (const auto rate = Protocol::testWordsErrorRate(line))
        set(&PipelineState::testWordsErrorRate, *rate);
    if (const auto rate = Protocol::testSentencesErrorRate(line))
        set(&PipelineState::testSentencesErrorRate, *rate);
}

} // namespace Halvora
