// The training, with the LoRA package made ready first for turbo.
#include "TrainingStage.h"

#include "pipeline/StageCommands.h"

#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

// Runs on a pool thread through removeCheckpoints and touches only the file system.
void removeCheckpointsNow(const QString &modelFolder)
{
    // Without the final weights the checkpoints are the only result of the training, so nothing is
    // deleted.
    if (!QFileInfo::exists(modelFolder + QStringLiteral("/model.safetensors")))
        return;
    // Hidden and system entries are listed too, so a checkpoint folder is matched whatever its
    // attributes.
    const QStringList entries =
        QDir(modelFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : entries) {
        if (!name.startsWith(QLatin1String("checkpoint-")))
            continue;
        Files::removeTree(modelFolder + QLatin1Char('/') + name);
    }
}

} // namespace

QCoro::Task<StageEnd> trainingStage(StageHost &host, RunContext &run)
{
    using Child = StageHost::Child;
    // The stage and the chosen model size are shown before any child starts, so the log names the
    // size even when a turbo preparation fails.
    host.showStage(PipelineStage::train);
    host.appendLog(QStringLiteral("\n— Sprachmodell wird trainiert —"));
    host.appendLog(QStringLiteral("Modellgröße: ") + label(host.state().trainedSize));
    const ModelSize size = host.state().trainedSize;
    const QStringList arguments = StageCommands::training(host.scriptPath(QStringLiteral("train_whisper")),
                                                          run.manifestPath(), run.modelFolder(), size);

    // Only turbo trains with LoRA and needs the extra package; for base and small the training
    // starts directly.
    if (host.state().trainedSize == ModelSize::turbo) {
        // Both children are recorded like every other, so a stop ends them and the
        // training never starts after one.
        const qint32 check = co_await host.runChild(Child::peftCheck, run.trainingPython, StageCommands::loraCheck());
        // The cancel check comes before the exit code is read, so a child killed by a stop ends
        // the run instead of being taken as a missing package.
        if (host.endIfCancelled(run))
            co_return StageEnd::ended;
        // A non-zero check means the package is not importable, so it is installed from the
        // bundled wheels folder.
        if (check != 0) {
            host.appendLog(QStringLiteral("Installiere das Zusatzpaket „peft“ (für LoRA) …"));
            const qint32 install =
                co_await host.runChild(Child::peftInstall, run.trainingPython,
                                       StageCommands::loraInstall(resourcePath(QStringLiteral("python/wheels"))));
            if (host.endIfCancelled(run))
                co_return StageEnd::ended;
            if (install != 0)
                co_return host.failRun(
                    run, QStringLiteral("Das Zusatzpaket „peft“ ließ sich nicht installieren – siehe Log."));
        }
        host.appendLog(QStringLiteral("Training mit LoRA: nur kleine Zusatzschichten werden angepasst. Das dauert "
                                      "deutlich länger als bei base/small."));
    }

    const qint32 exitCode = co_await host.runChild(Child::training, run.trainingPython, arguments);
    // A non-zero exit after a stop is the expected result of killing the child, so it ends the run
    // quietly instead of reporting a failure.
    if (exitCode != 0) {
        if (!host.state().wasCancelled)
            co_return host.failRun(run, QStringLiteral("Training fehlgeschlagen – siehe Log."));
        co_return host.endRun(run);
    }
    // A stop that arrives just as the training exits with 0 still ends the run before cleanup.
    if (host.endIfCancelled(run))
        co_return StageEnd::ended;

    // Awaited, so that the comparison and the conversion never meet a half-deleted folder.
    const QPointer<QObject> self = host.lifetime();
    QFuture<void> removal = removeCheckpoints(run.modelFolder());
    co_await removal;
    if (!self)
        co_return StageEnd::ended;
    // The predecessor is kept only when the comparison script exists, so later code never holds a
    // predecessor it cannot compare against.
    run.predecessor = host.previousModel(run.modelName);
    if (run.predecessor && !QFileInfo(host.scriptPath(QStringLiteral("compare_models"))).isFile())
        run.predecessor.reset();
    co_return StageEnd::next;
}

QFuture<void> removeCheckpoints(const QString &modelFolder)
{
    // Without an explicit pool, QtConcurrent::run uses the global thread pool; the future finishes
    // after every matching folder has been handled.
    return QtConcurrent::run(&removeCheckpointsNow, modelFolder);
}

} // namespace Halvora
