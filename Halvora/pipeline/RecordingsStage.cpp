// The first stage of a full run: the recordings become one manifest.
#include "RecordingsStage.h"

#include "pipeline/RecordingJobs.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QDir>
#include <QFile>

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
        const RecordingJobs::Joined joined = RecordingJobs::joinManifests(deviceManifests);
        if (joined.unreadable) {
            co_return host.failRun(run, QStringLiteral("Konnte das Manifest ")
                                       + SharedFolderFiles::lastComponent(*joined.unreadable)
                                       + QStringLiteral(" nicht lesen – es bleibt im Arbeitsordner liegen."));
        }
        QString reason;
        if (!Files::writeFileAtomically(run.manifestPath(), joined.bytes, &reason))
            co_return host.failRun(run, QStringLiteral("Konnte das gemeinsame Manifest nicht schreiben: ") + reason);
        // Only now: until the joined manifest stands, the phones' manifests are all there is.
        for (const QString &manifest : deviceManifests)
            QFile::remove(manifest);
    }

    if (host.endIfCancelled(run))
        co_return StageEnd::ended;
    if (collection) {
        for (const RecordingJobs::DeviceGroup &group : RecordingJobs::deviceGroups(run.source.packages)) {
            if (group.code != RecordingJobs::unknownDevice)
                host.trashImportedPackages(group.code, group.packages);
        }
    }
    co_return StageEnd::next;
}

} // namespace Halvora
