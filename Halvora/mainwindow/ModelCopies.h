#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

namespace Halvora {

class PipelineRunner;

// The copies of a model folder the window starts (placing the finished model, placing a
// saved one). The copy itself runs on a pool thread; this keeps one going at a time and
// tells every view that offers one whether it runs, so their buttons show it and can't
// start a second copy. Kept with the runner, so views that are rebuilt meanwhile still
// see it.
class ModelCopies final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
public:
    static ModelCopies *of(PipelineRunner *pipeline);

    bool isBusy() const { return m_busy; }
    // Starts `copy` unless a copy runs; false when refused. `copy` is called at once.
    bool start(const std::function<QCoro::Task<>()> &copy);

signals:
    void busyChanged(bool busy);

private:
    explicit ModelCopies(QObject *parent);
    void setBusy(bool busy);

    bool m_busy = false;
};

} // namespace Halvora
