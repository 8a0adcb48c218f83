// The last stage: the phone model completed, the run recorded, tidied, backed up and placed.
#include "FinishingStage.h"

#include "platform/FileServices.h"
#include "records/TrainingHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

// The manifest's non-empty lines; none when it can't be read.
std::optional<QStringList> manifestLines(const QString &manifestPath)
{
    const std::optional<QByteArray> contents = Files::readRegularFile(manifestPath);
    if (!contents)
        return std::nullopt;
    // Empty lines are dropped, so every count below is of non-empty lines.
    return QString::fromUtf8(*contents).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QJsonObject lineObject(const QString &line)
{
    // A line that is not a JSON object yields an empty object. Its lookups come back undefined and
    // fall into the skip branches.
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

// Replaces `name` in `target` with the trained model's copy; the reason when that fails.
std::optional<QString> completeWith(const QString &name, const QString &modelFolder, const QString &target)
{
    const QString to = target + QLatin1Char('/') + name;
    // An existing item is removed first. Failing that, the step fails before anything is copied.
    if (Files::itemExists(to) && !QFile::remove(to))
        return QStringLiteral("„%1“ ließ sich nicht ersetzen.").arg(to);
    QString error;
    if (!Files::copyItem(modelFolder + QLatin1Char('/') + name, to, &error))
        return error.isEmpty() ? QStringLiteral("„%1“ ließ sich nicht kopieren.").arg(name) : error;
    return std::nullopt;
}

using PlateauHint = std::optional<QString>;

// Records a finished run and returns its plateau hint; none when a convert-only run is not
// recorded: when the model is in the history already or no error rate is known.
std::optional<PlateauHint> recordUnlessKnown(const TrainingHistory::FinishedRun &finished, bool convertOnly,
                                             bool noRates, const QDateTime &now)
{
    // Only a convert-only run can go unrecorded; a full run is always recorded.
    if (convertOnly) {
        QList<TrainingHistory::Entry> history = TrainingHistory::load();
        TrainingHistory::sortByDate(history);
        if (noRates || FinishingStage::historyHasModel(history, finished.model))
            return std::nullopt;
    }
    // The inner optional is the hint itself. The outer one tells "not recorded" apart from
    // "recorded, no hint".
    return TrainingHistory::record(finished, now);
}

struct Figures {
    RunSummary summary;
    std::optional<double> audioMinutes;
    std::optional<qint64> sentences;
};

} // namespace

namespace FinishingStage {

std::optional<double> meanTestErrorRate(const PipelineState &state)
{
    double sum = 0;
    int count = 0;
    // Mean of whichever test rates exist: 0.1 and 0.3 give 0.2, one rate gives itself, and none
    // gives none.
    for (const std::optional<double> &rate : {state.testWordsErrorRate, state.testSentencesErrorRate}) {
        if (rate) {
            sum += *rate;
            ++count;
        }
    }
    return count ? std::optional<double>(sum / count) : std::nullopt;
}

std::pair<std::optional<double>, std::optional<qint64>> readAudioMinutes(const QString &manifestPath)
{
    const std::optional<QStringList> lines = manifestLines(manifestPath);
    if (!lines)
        return {std::nullopt, std::nullopt};
    qint64 bytes = 0;
    qint64 sentences = 0;
    for (const QString &line : *lines) {
        const QJsonObject entry = lineObject(line);
        const QJsonValue audio = entry.value(QLatin1String("audio_filepath"));
        // An entry without a string audio path is skipped entirely, also from the sentence count.
        if (!audio.isString())
            continue;
        const QJsonValue category = entry.value(QLatin1String("category"));
        // Test-set recordings count neither toward the audio nor toward the sentences.
        if (category == QJsonValue(QStringLiteral("testSet")))
            continue;
        if (category == QJsonValue(QStringLiteral("trainingSentence")))
            ++sentences;
        const QFileInfo file(audio.toString());
        // A missing file adds nothing.
        const qint64 size = file.exists() ? file.size() : 0;
        // The WAV header holds no sound.
        if (size > 44)
            bytes += size - 44;
    }
    // Sound bytes are divided by 32000 per second and by 60 per minute, so 1920000 bytes give 1.0
    // minute. Zero bytes give no minutes, while the sentence count is still returned.
    return {bytes >= 1 ? std::optional<double>(double(bytes) / 32000.0 / 60.0) : std::nullopt, sentences};
}

RunSummary readRunSummary(const QString &manifestPath)
{
    RunSummary summary;
    const std::optional<QStringList> lines = manifestLines(manifestPath);
    if (!lines)
        return summary;
    // Every non-empty line counts as a recording, malformed and test-set lines included. Each
    // category count needs a string category.
    summary.recordings = lines->size();
    for (const QString &line : *lines) {
        const QJsonValue category = lineObject(line).value(QLatin1String("category"));
        if (!category.isString())
            continue;
        const QString kind = category.toString();
        if (kind == QLatin1String("testSet"))
            ++summary.testCount;
        else if (kind == QLatin1String("trainingSentence"))
            ++summary.sentences;
        else if (kind == QLatin1String("trainingWord"))
            ++summary.words;
        else if (kind == QLatin1String("freeSpeech"))
            ++summary.freeSpeech;
        else if (kind == QLatin1String("correction"))
            ++summary.corrections;
    }
    return summary;
}

bool historyHasModel(const QList<TrainingHistory::Entry> &entries, const QString &modelName)
{
    // Exact, case-sensitive match of the model name.
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&modelName](const TrainingHistory::Entry &entry) { return entry.model == modelName; });
}

} // namespace FinishingStage

// Completes the converted folder, reads the manifest's figures off the main thread, records the
// run, then prunes, backs up and places the model before ending the run. After every await, the
// stage checks that the host still exists and ends without touching it when it does not.
QCoro::Task<StageEnd> finishingStage(FinishingHost &host, RunContext &run)
{
    using namespace FinishingStage;
    const QPointer<QObject> self = host.lifetime();
    host.showStage(PipelineStage::finish);
    host.appendLog(QStringLiteral("\n— Fertig machen —"));

    const QString converted = run.convertedModelFolder;
    // The tokenizer and config from the trained model folder replace whatever the converted folder
    // holds. Any failure fails the run.
    for (const QString &name : {QStringLiteral("tokenizer.json"), QStringLiteral("config.json")}) {
        if (const std::optional<QString> error = completeWith(name, run.modelFolder(), converted))
            co_return host.failRun(run, QStringLiteral("Letzter Schritt fehlgeschlagen: ") + *error);
    }

    // The manifest may be long and every recording's size is asked for: off the main thread.
    QFuture<Figures> reading = QtConcurrent::run([manifest = run.manifestPath()] {
        Figures figures;
        figures.summary = readRunSummary(manifest);
        std::tie(figures.audioMinutes, figures.sentences) = readAudioMinutes(manifest);
        return figures;
    });
    const Figures figures = co_await reading;
    if (!self)
        co_return StageEnd::ended;

    // Training time only for full runs with a known start: 5400000 ms from the start to now give
    // 90.0 minutes.
    const std::optional<double> trainMinutes = !run.convertOnly && host.state().runStartedAt
        ? std::optional<double>(double(host.state().runStartedAt->msecsTo(host.now())) / 60000.0)
        : std::nullopt;
    host.showRunSummary(figures.summary);

    TrainingHistory::FinishedRun finished;
    finished.model = run.modelName;
    finished.recordings = figures.summary.recordings;
    finished.validationError = host.state().finalErrorRate;
    finished.testListError = meanTestErrorRate(host.state());
    finished.size = host.state().trainedSize;
    finished.audioMinutes = figures.audioMinutes;
    finished.sentences = figures.sentences;
    finished.testWordsError = host.state().testWordsErrorRate;
    finished.testSentencesError = host.state().testSentencesErrorRate;
    finished.trainMinutes = trainMinutes;
    // True only when none of the three rates is known; a convert-only run is then not recorded.
    const bool noRates =
        !host.state().finalErrorRate && !host.state().testWordsErrorRate && !host.state().testSentencesErrorRate;
    // The history is read, and written through to the disk, on the pool.
    QFuture<std::optional<PlateauHint>> recording =
        QtConcurrent::run([finished, convertOnly = run.convertOnly, noRates, at = host.now().toUTC()]() {
            // Everything is captured by value and the time is in UTC, so the pool thread does not
            // read the host.
            return recordUnlessKnown(finished, convertOnly, noRates, at);
        });
    const std::optional<PlateauHint> hint = co_await recording;
    if (!self)
        co_return StageEnd::ended;
    // A run that was not recorded shows nothing. A recorded run passes its hint on even when that
    // hint is empty.
    if (hint)
        host.showPlateauHint(*hint);

    // Keeps two work folders per person, plus this model's own.
    co_await host.pruneWorkFolders(2, run.modelName);
    if (!self)
        co_return StageEnd::ended;
    host.appendLog(QStringLiteral("Fertig! Das Modell liegt in: ") + converted);
    // The model is logged and recorded before the backup and the placing, which can take a while.
    host.recordFinishedModel(converted, run.modelName);
    // The backup keeps three models per person.
    co_await host.backupModel(converted, run.modelName, 3);
    if (!self)
        co_return StageEnd::ended;
    co_await host.placeForTrainedPhones();
    if (!self)
        co_return StageEnd::ended;
    // The run ends only after the model has been placed for the phones.
    co_return host.endRun(run);
}

} // namespace Halvora
