#pragma once

#include "pipeline/PipelineRecords.h"
#include "pipeline/StageHost.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Halvora {

// What the finishing stage asks of its host beyond every stage's needs: the run's result
// for the window, and the tidying, backing up and placing of the finished model.
class FinishingHost : public virtual StageHost {
public:
    virtual QDateTime now() const = 0;
    virtual void showRunSummary(const RunSummary &summary) = 0;
    virtual void showPlateauHint(const std::optional<QString> &hint) = 0;
    // Shows the finished model's folder and name: the run has a model to place.
    virtual void recordFinishedModel(const QString &folder, const QString &modelName) = 0;
    // Trashes the older work folders of each person, keeping `keep` and `modelName`'s own.
    virtual QCoro::Task<> pruneWorkFolders(int keep, QString modelName) = 0;
    // Copies the finished model into "Sicherung" when the disk has room; keeps `keep` per person.
    virtual QCoro::Task<> backupModel(QString modelFolder, QString modelName, int keep) = 0;
    // Places the finished model in the shared folder of each of the run's phones.
    virtual QCoro::Task<> placeForTrainedPhones() = 0;

protected:
    ~FinishingHost() = default;
};

} // namespace Halvora
