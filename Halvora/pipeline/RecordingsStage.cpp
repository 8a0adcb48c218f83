// The first stage of a full run: the recordings become one manifest.
#include "RecordingsStage.h"

#include "pipeline/RecordingJobs.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

const QString &preparationFailed()
{
    static const QString text = QStringLiteral("Aufbereiten der Aufnahmen fehlgeschlagen – siehe Log.");
    return text;
}

// Below `folder` after every link on the way is followed.
bool resolvesInside(const QString &path, const QString &folder)
{
    return Files::resolvedPath(path).startsWith(Files::resolvedPath(folder) + QLatin1Char('/'));
}

// Joins the phones' manifests into the run's manifest, and removes them once it stands;
// why the run fails when that can't be done.
std::optional<QString> saveJoinedManifest(const QStringList &deviceManifests, const QString &manifestPath)
{
    const RecordingJobs::Joined joined = RecordingJobs::joinManifests(deviceManifests);
    if (joined.unreadable) {
        return QStringLiteral("Konnte das Manifest ") + SharedFolderFiles::lastComponent(*joined.unreadable)
            + QStringLiteral(" nicht lesen – es bleibt im Arbeitsordner liegen.");
    }
    QString reason;
    if (!Files::writeFileAtomically(manifestPath, joined.bytes, &reason))
        return QStringLiteral("Konnte das gemeinsame Manifest nicht schreiben: ") + reason;
    // Only now: until the joined manifest stands, the phones' manifests are all there is.
    for (const QString &manifest : deviceManifests)
        QFile::remove(manifest);
    return std::nullopt;
}

} // namespace

QCoro::Task<StageEnd> recordingsStage(StageHost &host, RunContext &run)
{
    using Child = StageHost::Child;
    host.showStage(PipelineStage::convert);
    host.appendLog(QStringLiteral("— Aufnahmen werden aufbereitet —"));

    // A collection without packages runs no job and writes no manifest; the training
    // stage then fails over the missing manifest.
    const bool collection = run.source.kind == TrainingSource::Kind::collection;
    const RecordingJobs::Paths paths{host.scriptPath(QStringLiteral("convert_mireldb")),
                                     host.scriptPath(QStringLiteral("library_import")), run.convertedFolder(),
                                     dataFolderPath() + QLatin1Char('/') + DataFolderNames::library};
    if (collection)
        QDir().mkpath(run.convertedFolder());

    const QList<RecordingJobs::Job> jobs = RecordingJobs::jobs(run.source, paths);
    QStringList deviceManifests;
    for (const RecordingJobs::Job &job : jobs) {
        if (!job.library.isEmpty() && !resolvesInside(job.library, paths.libraryRoot)) {
            host.appendLog(QStringLiteral("⚠️ Der Bibliotheksordner ") + job.library
                      + QStringLiteral(" führt aus dem Datenordner hinaus."));
            co_return host.failRun(run, preparationFailed());
        }
        // A stop between two jobs must not start the next one.
        if (host.endIfCancelled(run))
            co_return StageEnd::ended;
        const qint32 exitCode = co_await host.runChild(Child::recordings, run.trainingPython, job.arguments);
        if (exitCode != 0) {
            if (!host.state().wasCancelled)
                co_return host.failRun(run, preparationFailed());
            co_return host.endRun(run);
        }
        if (!job.deviceManifest.isEmpty())
            deviceManifests.append(job.deviceManifest);
    }

    if (!deviceManifests.isEmpty()) {
        // The manifests may be long and the write waits for the disk: on the pool.
        const QPointer<QObject> self = host.lifetime();
        QFuture<std::optional<QString>> saving = QtConcurrent::run(
            [deviceManifests, manifest = run.manifestPath()] { return saveJoinedManifest(deviceManifests, manifest); });
        const std::optional<QString> failure = co_await saving;
        if (!self)
            co_return StageEnd::ended;
        if (failure)
            co_return host.failRun(run, *failure);
    }

    if (host.endIfCancelled(run))
        co_return StageEnd::ended;
    if (collection) {
        const QPointer<QObject> self = host.lifetime();
        const QList<RecordingJobs::DeviceGroup> groups = RecordingJobs::deviceGroups(run.source.packages);
        for (const RecordingJobs::DeviceGroup &group : groups) {
            if (group.code == RecordingJobs::unknownDevice)
                continue;
            co_await host.trashImportedPackages(group.code, group.packages);
            if (!self)
                co_return StageEnd::ended;
        }
    }
    co_return StageEnd::next;
}

} // namespace Halvora
