#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace Halvora {

class PipelineRunner;

// The copies of a model folder the window starts (placing the finished model, placing a
// saved one). The copy itself runs on a pool thread; this keeps one going at a time and
// tells every view that offers one whether it runs, so their buttons show it and can't
// start a second copy. One per app, made by the app object and handed to each view that
// offers a copy, so views that are rebuilt meanwhile still see it.
class ModelCopies final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
public:
    explicit ModelCopies(QObject *parent = nullptr);

    bool isBusy() const { return m_busy; }
    // Starts `copy` unless a copy runs; false when refused. `copy` is called at once.
    bool start(const std::function<QCoro::Task<>()> &copy);

signals:
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);

    bool m_busy = false;
};

// Places the runner's finished model into `folder`; what it reports lands in the runner.
// A coroutine of its own, so that what it uses lives in its frame, not in a caller's lambda.
QCoro::Task<> placeFinishedModel(QPointer<PipelineRunner> pipeline, QString folder);

} // namespace Halvora
