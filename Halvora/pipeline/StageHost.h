#pragma once

#include "pipeline/PipelineStage.h"
#include "pipeline/PipelineState.h"
#include "pipeline/RunContext.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Halvora {

// What a stage hands back to the driver.
enum class StageEnd {
    next,  // the run goes on with the next stage
    ended, // the stage has ended the run
};

// What a stage of a run may ask of the runner that carries it: the run's log and state,
// its children, and the ways a run ends. A stage is a function over its host and the
// run's context; the runner is the host.
class StageHost {
public:
    // The children of a run, by what their output is read for.
    enum class Child {
        recordings,     // "convert_mireldb", "library_import"
        peftCheck,      // "-c" "import peft"
        peftInstall,    // "-m" "pip" "install" "peft==…"
        training,       // "train_whisper"
        comparison,     // "compare_models"
        conversion,     // the conversion scripts
        recordingCheck, // "check_recordings"
    };

    // Adds a line to the run's log: the window's text, then the log file.
    virtual void appendLog(const QString &entry) = 0;
    virtual const PipelineState &state() const = 0;
    // Shows `stage` as the one the run is in.
    virtual void showStage(PipelineStage stage) = 0;
    // Shows that the run compares the new model with its predecessor.
    virtual void planComparison() = 0;
    // "<scripts folder>/<name>.py".
    virtual QString scriptPath(const QString &name) const = 0;
    // Starts one child of the run, its lines and its process going where `child` says.
    virtual QCoro::Task<qint32> runChild(Child child, QString executable, QStringList arguments,
                                         std::optional<QString> workingDirectory = std::nullopt,
                                         QHash<QString, QString> environment = {}) = 0;
    // The cancel check: logs and ends the run when a stop came.
    virtual bool endIfCancelled(RunContext &run) = 0;
    virtual StageEnd endRun(RunContext &run) = 0;
    // Ends the run with `message` as its error.
    virtual StageEnd failRun(RunContext &run, const QString &message) = 0;
    // Moves the packages of one phone that the import has read completely, except the
    // newest, to the Trash, off the main thread. Reports only through the log; never fails
    // the run.
    virtual QCoro::Task<> trashImportedPackages(QString code, QStringList packages) = 0;
    // The most recently trained older model in the work folders: of the same person when
    // there is one, else of anyone.
    virtual std::optional<Predecessor> previousModel(const QString &modelName) const = 0;
    // Null once the host is gone: a stage that waits on the pool must not go on then.
    virtual QPointer<QObject> lifetime() = 0;

protected:
    ~StageHost() = default;
};

} // namespace Halvora
