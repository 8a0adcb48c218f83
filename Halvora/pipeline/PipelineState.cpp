/*
 * Computes which fields of a PipelineState changed between two snapshots, as a Fields bitmask that
 * one change notice can carry. Each member is compared with a generic differs built on operator==
 * alone, except QList<ModelSize>, whose overload settles the empty case before the list
 * comparison. Members that are read together share one flag. The log and currentProcess flags are
 * never set here, since they stand for the runner's members outside this value.
 */
#include "PipelineState.h"

namespace Halvora {

namespace {

// Needs only operator== from a type, so a member type need not define operator!=.
template<typename T>
bool differs(const T &before, const T &after)
{
    return !(before == after);
}

// Qt compares two empty lists of plain values with a memcmp of a null pointer.
bool differs(const QList<ModelSize> &before, const QList<ModelSize> &after)
{
    // Two empty lists count as equal without reaching the list comparison.
    if (before.isEmpty() && after.isEmpty())
        return false;
    return before != after;
}

} // namespace

PipelineState::Fields PipelineState::differences(const PipelineState &before, const PipelineState &after)
{
    // Starts empty, and note adds a flag only for a changed member, so two identical states give
    // no flags at all.
    Fields fields;
    const auto note = [&fields](bool changed, Field field) {
        if (changed)
            fields |= field;
    };
    const PipelineState &a = before;
    const PipelineState &b = after;
    note(differs(a.isRunning, b.isRunning), Field::isRunning);
    note(differs(a.exportedToSharedFolder, b.exportedToSharedFolder), Field::exportedToSharedFolder);
    note(differs(a.trainedDeviceIDs, b.trainedDeviceIDs), Field::trainedDeviceIDs);
    note(differs(a.uploadState, b.uploadState), Field::uploadState);
    // Four members share the uploadWatch flag: a change to any one of them, for example only
    // uploadIsSlow flipping, sets it.
    note(differs(a.uploadWatch, b.uploadWatch) || differs(a.lastUploadedModel, b.lastUploadedModel)
             || differs(a.uploadIsSlow, b.uploadIsSlow) || differs(a.lastLoggedUploadKey, b.lastLoggedUploadKey),
         Field::uploadWatch);
    note(differs(a.networkError, b.networkError), Field::networkError);
    note(differs(a.saveError, b.saveError), Field::saveError);
    note(differs(a.currentStage, b.currentStage), Field::currentStage);
    note(differs(a.finishedFolder, b.finishedFolder), Field::finishedFolder);
    note(differs(a.hardWords, b.hardWords), Field::hardWords);
    note(differs(a.reviewSentences, b.reviewSentences), Field::reviewSentences);
    note(differs(a.retryTexts, b.retryTexts), Field::retryTexts);
    note(differs(a.practiceSource, b.practiceSource), Field::practiceSource);
    note(differs(a.practicePublished, b.practicePublished), Field::practicePublished);
    note(differs(a.finishedModelName, b.finishedModelName), Field::finishedModelName);
    note(differs(a.errorMessage, b.errorMessage), Field::errorMessage);
    note(differs(a.wasCancelled, b.wasCancelled), Field::wasCancelled);
    note(differs(a.failedStageName, b.failedStageName), Field::failedStageName);
    note(differs(a.lastRunSummary, b.lastRunSummary), Field::lastRunSummary);
    note(differs(a.trainEpoch, b.trainEpoch), Field::trainEpoch);
    note(differs(a.lastModelName, b.lastModelName), Field::lastModelName);
    // Likewise for training progress: only trainRemainingTime changing is enough to set
    // trainProgress.
    note(differs(a.trainProgress, b.trainProgress) || differs(a.trainRemainingTime, b.trainRemainingTime)
             || differs(a.trainStartedAt, b.trainStartedAt) || differs(a.trainEndedEarly, b.trainEndedEarly),
         Field::trainProgress);
    note(differs(a.plateauHint, b.plateauHint), Field::plateauHint);
    note(differs(a.trainedSize, b.trainedSize), Field::trainedSize);
    note(differs(a.finalErrorRate, b.finalErrorRate) || differs(a.testWordsErrorRate, b.testWordsErrorRate)
             || differs(a.testSentencesErrorRate, b.testSentencesErrorRate),
         Field::errorRates);
    note(differs(a.comparison, b.comparison), Field::comparison);
    note(differs(a.comparePlanned, b.comparePlanned), Field::comparePlanned);
    note(differs(a.runStartedAt, b.runStartedAt), Field::runStartedAt);
    note(differs(a.queuedSizes, b.queuedSizes), Field::queuedSizes);
    // logFilePath reports under Field::logFile; Field::log and Field::currentProcess are set by
    // none of these lines.
    note(differs(a.logFilePath, b.logFilePath), Field::logFile);
    return fields;
}

} // namespace Halvora
