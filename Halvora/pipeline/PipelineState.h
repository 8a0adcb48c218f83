#pragma once

#include "pipeline/PipelineRecords.h"
#include "pipeline/PipelineStage.h"
#include "records/PracticeFile.h"
#include "pipeline/TaskHandle.h"
#include "catalog/ModelSize.h"

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// What the window shows about a training run, as one value. The runner holds the only
// live copy and says after each update, in one `changed`, which fields differ.
struct PipelineState {
    using OptionalText = std::optional<QString>;
    using OptionalNumber = std::optional<double>;
    using OptionalTime = std::optional<QDateTime>;

    bool isRunning = false;
    bool exportedToSharedFolder = false;
    QStringList trainedDeviceIDs;
    std::optional<ModelUploadState> uploadState;
    TaskHandlePointer uploadWatch;
    OptionalText lastUploadedModel;
    bool uploadIsSlow = false;
    OptionalText networkError;
    OptionalText saveError;
    std::optional<PipelineStage> currentStage;
    OptionalText finishedFolder;
    QList<HardWord> hardWords;
    QList<ReviewSentence> reviewSentences;
    QStringList retryTexts;
    OptionalText practiceSource;
    bool practicePublished = false;
    OptionalText finishedModelName;
    OptionalText errorMessage;
    bool wasCancelled = false;
    OptionalText failedStageName;
    std::optional<RunSummary> lastRunSummary;
    bool trainEndedEarly = false;
    std::optional<TrainEpoch> trainEpoch;
    OptionalText lastModelName;
    // The upload line last written to the log, so that a repeated state is logged once.
    OptionalText lastLoggedUploadKey;
    OptionalNumber trainProgress;
    OptionalText trainRemainingTime;
    OptionalText plateauHint;
    ModelSize trainedSize = ModelSize::base;
    OptionalNumber finalErrorRate;
    OptionalNumber testWordsErrorRate;
    std::optional<ModelComparison> comparison;
    bool comparePlanned = false;
    OptionalNumber testSentencesErrorRate;
    OptionalTime trainStartedAt;
    OptionalTime runStartedAt;
    QList<ModelSize> queuedSizes;
    OptionalText logFilePath;

    // What one change notice names. A flag stands for one field, except where fields are
    // only ever read together: the upload watch, the training's progress and the error rates.
    // QFlags holds 32 of them.
    enum class Field : quint32 {
        isRunning = 1u << 0,
        exportedToSharedFolder = 1u << 1,
        trainedDeviceIDs = 1u << 2,
        uploadState = 1u << 3,
        networkError = 1u << 4,
        saveError = 1u << 5,
        currentStage = 1u << 6,
        finishedFolder = 1u << 7,
        hardWords = 1u << 8,
        reviewSentences = 1u << 9,
        retryTexts = 1u << 10,
        practiceSource = 1u << 11,
        practicePublished = 1u << 12,
        finishedModelName = 1u << 13,
        errorMessage = 1u << 14,
        wasCancelled = 1u << 15,
        failedStageName = 1u << 16,
        lastRunSummary = 1u << 17,
        trainEpoch = 1u << 18,
        lastModelName = 1u << 19,
        // trainProgress, trainRemainingTime, trainStartedAt, trainEndedEarly
        trainProgress = 1u << 20,
        plateauHint = 1u << 21,
        trainedSize = 1u << 22,
        // finalErrorRate, testWordsErrorRate, testSentencesErrorRate
        errorRates = 1u << 23,
        comparison = 1u << 24,
        comparePlanned = 1u << 25,
        runStartedAt = 1u << 26,
        // queuedSizes, and whether the runner's queue is on
        queuedSizes = 1u << 27,
        // logFilePath and the open log file, which change together
        logFile = 1u << 28,
        // The runner's own members beside this value: the log text and the running child.
        log = 1u << 29,
        currentProcess = 1u << 30,
        // uploadWatch, lastUploadedModel, uploadIsSlow, lastLoggedUploadKey: the watch
        uploadWatch = 1u << 31,
    };
    Q_DECLARE_FLAGS(Fields, Field)

    // The fields whose values differ between `before` and `after`.
    static Fields differences(const PipelineState &before, const PipelineState &after);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PipelineState::Fields)

} // namespace Halvora
