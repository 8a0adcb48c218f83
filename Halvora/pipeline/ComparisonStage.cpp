// The comparison of the new model with the one trained before it.
#include "ComparisonStage.h"
#include "PipelineRunner.h"

#include "pipeline/StageCommands.h"

#include "environment/DataFolder.h"
#include "records/ModelFolders.h"
#include "records/TextCompare.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora {

namespace {

// The modification date of "<work folder>/model/model.safetensors"; invalid without one.
QDateTime trainedAt(const QString &workFolder)
{
    // The weights file's date stands for the training's end. A folder without the file counts as
    // untrained and is never a candidate.
    const QFileInfo marker(workFolder + QStringLiteral("/model/model.safetensors"));
    return marker.exists() ? marker.lastModified() : QDateTime();
}

} // namespace

// Picks the work folder trained last before this model. The reference date is this model's own
// weights date, or now() when it has none yet. Among folders dated strictly earlier, only the same
// person's count when there is any; otherwise all of them count. Example: the same person's folder
// from 9:00 beats another person's from 9:30.
std::optional<Predecessor> PipelineRunner::previousModel(const QString &modelName) const
{
    const QString workRoot = dataFolderPath() + QLatin1Char('/') + DataFolderNames::work;
    QDateTime reference = trainedAt(workRoot + QLatin1Char('/') + modelName);
    if (!reference.isValid())
        reference = now();

    const QDir root(workRoot);
    // Without a work root there is nothing to compare with.
    if (!root.exists())
        return std::nullopt;
    // Sorted by name, so that of equal dates the same one wins every time.
    const QStringList entries =
        root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);

    struct Candidate {
        QString name;
        QDateTime date;
        bool samePerson = false;
    };
    const std::optional<ModelFolders::NameVersion> own = ModelFolders::splitNameVersion(modelName);
    QList<Candidate> candidates;
    bool anySamePerson = false;
    for (const QString &entry : entries) {
        // The model's own folder never competes with itself.
        if (entry == modelName)
            continue;
        const QDateTime date = trainedAt(workRoot + QLatin1Char('/') + entry);
        // A date equal to the reference is excluded as well, so only strictly earlier models
        // count.
        if (!date.isValid() || date >= reference)
            continue;
        const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(entry);
        // Both names must split. When the own name does not split, no candidate is the same
        // person, and every earlier folder counts equally.
        const bool samePerson = own && split && equalIgnoringCase(split->name, own->name);
        anySamePerson = anySamePerson || samePerson;
        candidates.append({entry, date, samePerson});
    }

    const Candidate *latest = nullptr;
    for (const Candidate &candidate : candidates) {
        if (anySamePerson && !candidate.samePerson)
            continue;
        if (!latest || candidate.date > latest->date)
            latest = &candidate;
    }
    if (!latest)
        return std::nullopt;
    // The predecessor is given by its folder name and the path of its "model" subfolder.
    return Predecessor{latest->name, workRoot + QLatin1Char('/') + latest->name + QStringLiteral("/model")};
}

// Logs both names and runs compare_models with the manifest and both model folders. A nonzero exit
// is only logged and the run goes on to the next stage; only a cancellation ends the run here.
QCoro::Task<StageEnd> comparisonStage(StageHost &host, RunContext &run)
{
    using Child = StageHost::Child;
    // The driver enters this stage only when the training found a predecessor.
    const Predecessor predecessor = *run.predecessor;
    host.planComparison();
    host.showStage(PipelineStage::compare);
    host.appendLog(QStringLiteral("\n— Vergleich mit dem Vorgänger: ") + run.modelName + QStringLiteral(" gegen ")
                   + predecessor.name + QStringLiteral(" —"));

    const qint32 exitCode = co_await host.runChild(
        Child::comparison, run.trainingPython,
        StageCommands::comparison(host.scriptPath(QStringLiteral("compare_models")), run.manifestPath(),
                                  run.modelFolder(), predecessor.modelFolder, run.modelName, predecessor.name));
    // Checked before the exit code, so a cancelled child's nonzero exit ends the run instead of
    // being logged as a failed comparison.
    if (host.endIfCancelled(run))
        co_return StageEnd::ended;
    if (exitCode != 0)
        host.appendLog(QStringLiteral("Vergleich nicht möglich – das Training ist trotzdem fertig."));
    co_return StageEnd::next;
}

} // namespace Halvora
