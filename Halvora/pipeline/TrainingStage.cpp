// The training, with the LoRA package made ready first for turbo.
#include "PipelineRunner.h"

#include "pipeline/StageCommands.h"

#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora {

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::trainingStage(RunContext &run)
{
    set(&PipelineState::currentStage, PipelineStage::train);
    appendLog(QStringLiteral("\n— Sprachmodell wird trainiert —"));
    appendLog(QStringLiteral("Modellgröße: ") + label(m_state.trainedSize));
    const QStringList arguments = StageCommands::training(scriptPath(QStringLiteral("train_whisper")), run.manifestPath(),
                                                          run.modelFolder(), m_state.trainedSize);

    if (m_state.trainedSize == ModelSize::turbo) {
        // Both children are recorded like every other, so a stop ends them and the
        // training never starts after one.
        const qint32 check = co_await runChild(Child::peftCheck, run.trainingPython, StageCommands::loraCheck());
        if (endIfCancelled(run))
            co_return StageEnd::ended;
        if (check != 0) {
            appendLog(QStringLiteral("Installiere das Zusatzpaket „peft“ (für LoRA) …"));
            const qint32 install = co_await runChild(Child::peftInstall, run.trainingPython,
                                                     StageCommands::loraInstall(resourcePath(QStringLiteral("python/wheels"))));
            if (endIfCancelled(run))
                co_return StageEnd::ended;
            if (install != 0)
                co_return failRun(run, QStringLiteral("Das Zusatzpaket „peft“ ließ sich nicht installieren – siehe Log."));
        }
        appendLog(QStringLiteral("Training mit LoRA: nur kleine Zusatzschichten werden angepasst. Das dauert deutlich "
                                 "länger als bei base/small."));
    }

    const qint32 exitCode = co_await runChild(Child::training, run.trainingPython, arguments);
    if (exitCode != 0) {
        if (!m_state.wasCancelled)
            set(&PipelineState::errorMessage, QStringLiteral("Training fehlgeschlagen – siehe Log."));
        co_return endRun(run);
    }
    if (endIfCancelled(run))
        co_return StageEnd::ended;

    removeCheckpoints(run.modelFolder());
    run.predecessor = previousModel(run.modelName);
    if (run.predecessor && !QFileInfo(scriptPath(QStringLiteral("compare_models"))).isFile())
        run.predecessor.reset();
    co_return StageEnd::next;
}

void PipelineRunner::removeCheckpoints(const QString &modelFolder)
{
    if (!QFileInfo::exists(modelFolder + QStringLiteral("/model.safetensors")))
        return;
    const QStringList entries =
        QDir(modelFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : entries) {
        if (!name.startsWith(QLatin1String("checkpoint-")))
            continue;
        Files::removeTree(modelFolder + QLatin1Char('/') + name);
    }
}

} // namespace Halvora
