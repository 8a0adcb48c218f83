// The runner's housekeeping, placing and practice-file operations: the file work runs on
// a pool thread, the runner's fields and log change on the main thread.
#include "PipelineRunner.h"

#include "environment/DataFolder.h"
#include "pipeline/Housekeeping.h"
#include "pipeline/ItemNames.h"
#include "pipeline/Leftovers.h"
#include "pipeline/PackageCleanup.h"
#include "pipeline/PlacingByHand.h"
#include "pipeline/PracticePublishing.h"
#include "sharedfolder/SharedFolderManager.h"
#include "platform/FileServices.h"
#include "records/LearningCurve.h"
#include "records/ModelFolders.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <utility>

namespace Halvora {

namespace {

using LineWork = std::function<void(const Housekeeping::LogSink &)>;

// Runs `work` on a pool thread; the future gives the lines it logged, in order. Await it
// as a named future: g++ 12 destroys temporaries of a co_await expression twice.
QFuture<QStringList> linesFromPool(QThreadPool *pool, LineWork work)
{
    // The lines are collected on the pool thread and handed back through the future, so the log
    // changes only on the main thread in appendLogLines().
    return QtConcurrent::run(pool, [work = std::move(work)] {
        QStringList lines;
        work([&lines](const QString &line) { lines.append(line); });
        return lines;
    });
}

} // namespace

void PipelineRunner::setFreeSpaceProbe(FreeSpaceProbe probe)
{
    m_freeSpaceProbe = std::move(probe);
}

// The global pool, shared with any other work that uses it.
QThreadPool *PipelineRunner::filePool() const
{
    return QThreadPool::globalInstance();
}

void PipelineRunner::appendLogLines(const QStringList &lines)
{
    for (const QString &line : lines)
        appendLog(line);
}

// --- Housekeeping ---

QCoro::Task<> PipelineRunner::pruneWorkFolders(int keep, QString modelName)
{
    // Every pool task below follows one pattern. Its inputs are captured by value before the wait.
    // Its lines are logged only if the runner still exists afterwards.
    const QPointer<PipelineRunner> self(this);
    const QString workRoot = dataFolderPath() + QLatin1Char('/') + DataFolderNames::work;
    QFuture<QStringList> work = linesFromPool(filePool(), [=](const Housekeeping::LogSink &log) {
        Housekeeping::pruneWorkFolders(workRoot, keep, modelName, log);
    });
    const QStringList lines = co_await work;
    if (self)
        self->appendLogLines(lines);
}

QCoro::Task<> PipelineRunner::backupModel(QString modelFolder, QString modelName, int keep)
{
    const QPointer<PipelineRunner> self(this);
    const QString dataFolder = dataFolderPath();
    // A probe set for tests wins. The probe is called on the pool thread with the data folder,
    // just before the backup.
    const FreeSpaceProbe probe = m_freeSpaceProbe ? m_freeSpaceProbe : &Housekeeping::availableCapacity;
    QFuture<QStringList> work = linesFromPool(filePool(), [=](const Housekeeping::LogSink &log) {
        Housekeeping::backupModel(dataFolder + QLatin1Char('/') + DataFolderNames::backups, modelFolder, modelName, keep,
                                  probe(dataFolder), log);
    });
    const QStringList lines = co_await work;
    if (self)
        self->appendLogLines(lines);
}

// Moves the given packages for `code` to the Trash on the pool; what the cleanup logs ends up in
// the run log.
QCoro::Task<> PipelineRunner::trashImportedPackages(QString code, QStringList packages)
{
    const QPointer<PipelineRunner> self(this);
    const QString dataFolder = dataFolderPath();
    QFuture<QStringList> work = linesFromPool(filePool(), [=](const Housekeeping::LogSink &log) {
        PackageCleanup::trashImported(dataFolder, code, packages, log);
    });
    const QStringList lines = co_await work;
    if (self)
        self->appendLogLines(lines);
}

QFuture<void> PipelineRunner::clearBackupLeftovers() const
{
    const QString backups = dataFolderPath() + QLatin1Char('/') + DataFolderNames::backups;
    return QtConcurrent::run(filePool(), [backups] { Leftovers::clearBelow(backups); });
}

// Gathers the main shared folder and each device folder except the local-only marker, then drops
// duplicates. The future is kept in m_placingLeftovers so that placeModel() waits for it.
QFuture<void> PipelineRunner::clearPlacingLeftovers()
{
    QStringList sharedFolders;
    if (m_folders.folderPath())
        sharedFolders.append(*m_folders.folderPath());
    for (const QString &folder : m_folders.deviceFolders()) {
        if (folder != SharedFolderManager::localOnly())
            sharedFolders.append(folder);
    }
    sharedFolders.removeDuplicates();
    m_placingLeftovers = QtConcurrent::run(filePool(), [sharedFolders] {
        for (const QString &folder : sharedFolders)
            Leftovers::clearModelFolders(folder);
    });
    return m_placingLeftovers;
}

QCoro::Task<> PipelineRunner::pruneSharedFolderModels(QString sharedFolder, int keep, QStringList placedNow)
{
    const QPointer<PipelineRunner> self(this);
    QFuture<QStringList> work = linesFromPool(filePool(), [=](const Housekeeping::LogSink &log) {
        Housekeeping::pruneSharedFolderModels(sharedFolder, keep, log, placedNow);
    });
    const QStringList lines = co_await work;
    if (self)
        self->appendLogLines(lines);
}

// --- Placing ---

QCoro::Task<ModelPlacement::Outcome> PipelineRunner::placeModel(QString modelFolder, QString modelName,
                                                                QString sharedFolder)
{
    QThreadPool *pool = filePool();
    // Never alongside the start-up clearing, which may be settling the same folders.
    QFuture<void> clearing = m_placingLeftovers;
    // Waits on a copy of the kept future, so a clearing started at start-up is over before any
    // placing touches the same folders.
    co_await clearing;
    co_return co_await ModelPlacement::placeInBackground(modelFolder, modelName, sharedFolder, pool);
}

QCoro::Task<> PipelineRunner::writeCurveAndTidy(QString sharedFolder, QString personFolder, QString person)
{
    const QPointer<PipelineRunner> self(this);
    // The history lives in the data folder; read it here, write and tidy on the pool.
    const QByteArray curve = LearningCurve::learningCurveCSV(person).toUtf8();
    QFuture<QStringList> work = linesFromPool(filePool(), [=](const Housekeeping::LogSink &log) {
        Files::writeFileAtomically(personFolder + QStringLiteral("/Lernkurve.csv"), curve);
        // Tidies the shared folder for this one person only.
        ModelFolders::tidySharedFolder(sharedFolder, {person}, log);
    });
    const QStringList lines = co_await work;
    if (self)
        self->appendLogLines(lines);
}

// Places the last finished model, then publishes the practice sentences, then writes the learning
// curve. Without a finished folder and name it returns an empty Outcome, which is not placed.
QCoro::Task<ModelPlacement::Outcome> PipelineRunner::exportFinishedModel(QString sharedFolder)
{
    if (!m_state.finishedFolder || !m_state.finishedModelName)
        co_return ModelPlacement::Outcome{};
    const QPointer<PipelineRunner> self(this);
    const QString modelName = *m_state.finishedModelName;
    const QString modelFolder = *m_state.finishedFolder;
    const ModelPlacement::Outcome outcome = co_await placeModel(modelFolder, modelName, sharedFolder);
    if (!self || !outcome.placed())
        co_return outcome;

    // What follows never undoes a placing: its failures are ignored.
    co_await self->publishPracticeSentences(sharedFolder);
    if (!self)
        co_return outcome;
    // The person's folder is the parent of the folder the model was placed in.
    const QString personFolder = QFileInfo(outcome.placedFolder).path();
    const QString person = ItemNames::personOfModel(modelName);
    co_await self->writeCurveAndTidy(sharedFolder, personFolder, person);
    co_return outcome;
}

QCoro::Task<> PipelineRunner::exportToSharedFolder(QString sharedFolder)
{
    const QPointer<PipelineRunner> self(this);
    const ModelPlacement::Outcome outcome = co_await exportFinishedModel(sharedFolder);
    if (!self)
        co_return;
    // An error is kept in saveError and logged with the folder. A later success clears saveError
    // again.
    if (outcome.error) {
        self->set(&PipelineState::saveError, outcome.error->description);
        self->appendLog(QStringLiteral("FEHLER beim Ablegen im Mac-Ordner (%1): %2")
                            .arg(sharedFolder, outcome.error->description));
        co_return;
    }
    // Without a finished model nothing was placed: nothing to prune, watch or report.
    if (!outcome.placed())
        co_return;
    const QStringList placedNow{outcome.placedFolder};
    // Keeps three models in the shared folder; the folder just placed is passed on so the pruning
    // knows it.
    co_await self->pruneSharedFolderModels(sharedFolder, 3, placedNow);
    if (!self)
        co_return;
    self->watchUpload(outcome.placedFolder);
    self->set(&PipelineState::saveError, std::nullopt);
    self->set(&PipelineState::exportedToSharedFolder, true);
}

// Exports to each folder mapped to the trained devices, one after the other, and stops if the
// runner goes away.
QCoro::Task<> PipelineRunner::placeForTrainedPhones()
{
    const QPointer<PipelineRunner> self(this);
    const QStringList folders = m_folders.foldersForDevices(m_state.trainedDeviceIDs);
    // A model that goes nowhere by itself must say so, or the person waits for it in vain.
    if (folders.isEmpty())
        appendLog(QStringLiteral("⚠️ ") + PlacingByHand::note(m_folders.isLocalOnly(m_state.trainedDeviceIDs)));
    for (const QString &folder : folders) {
        co_await self->exportToSharedFolder(folder);
        if (!self)
            co_return;
    }
}

// Places a saved model with no practice publishing, unlike exportFinishedModel(). It then writes
// the curve, prunes, watches the upload and logs the placing, returning the placing's outcome even
// if a later step is skipped.
QCoro::Task<ModelPlacement::Outcome> PipelineRunner::placeSavedModel(QString modelFolder, QString modelName,
                                                                     QString sharedFolder)
{
    const QPointer<PipelineRunner> self(this);
    const ModelPlacement::Outcome outcome = co_await placeModel(modelFolder, modelName, sharedFolder);
    if (!self || !outcome.placed())
        co_return outcome;
    const QString personFolder = QFileInfo(outcome.placedFolder).path();
    const QString person = ItemNames::personOfModel(modelName);
    co_await self->writeCurveAndTidy(sharedFolder, personFolder, person);
    if (!self)
        co_return outcome;
    const QStringList placedNow{outcome.placedFolder};
    co_await self->pruneSharedFolderModels(sharedFolder, 3, placedNow);
    if (!self)
        co_return outcome;
    self->watchUpload(outcome.placedFolder);
    self->appendLog(QStringLiteral("Gesichertes Modell %1 in den Ordner %2 gelegt.")
                        .arg(modelName, QFileInfo(sharedFolder).fileName()));
    co_return outcome;
}

// --- Practice file ---

QCoro::Task<std::optional<PipelineError>> PipelineRunner::publishPracticeSentences(QString sharedFolder)
{
    const QPointer<PipelineRunner> self(this);
    // The request is filled from the state on the main thread. The pool task then works only on
    // this copy, while later changes to the state do not reach it.
    PracticePublishing::Request request;
    request.modelName = m_state.finishedModelName;
    for (const ReviewSentence &sentence : m_state.reviewSentences)
        request.review.append({sentence.text, sentence.word, sentence.include});
    request.hardWords = m_state.hardWords;
    request.retryTexts = m_state.retryTexts;
    request.source = m_state.practiceSource;
    request.now = now();
    // One publishing after the other, in the order asked: the sentences sent last stay.
    QFuture<PracticePublishing::Outcome> publishing = QtConcurrent::run(
        &m_practicePublishing, [sharedFolder, request] { return PracticePublishing::publish(sharedFolder, request); });
    const PracticePublishing::Outcome outcome = co_await publishing;
    // practicePublished is set only when a file was written. The error is returned even when the
    // runner is gone.
    if (self && outcome.written)
        self->set(&PipelineState::practicePublished, true);
    co_return outcome.error;
}

} // namespace Halvora
