#pragma once

#include "mainwindow/StageState.h"
#include "pipeline/PipelineRecords.h"
#include "pipeline/PipelineStage.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Halvora {

class LinearProgress;

namespace SimpleRunning {

// One of the screen's four plain steps and the stages it stands for.
struct Step {
    QString title;
    QList<PipelineStage> stages;
    QString explanation;
};
const QList<Step> &steps();

// The screen's own rule: before any stage has started, the first step is the active one.
StageState stepState(const Step &step, std::optional<PipelineStage> current);

// German genitive of a name: "Ilses", "Max’".
QString possessive(const QString &name);
QString title(const QString &personName);

// " (Epoche 2 von höchstens 8)" after the learning step's title once it has begun.
QString epochText(const Step &step, StageState state, const std::optional<TrainEpoch> &epoch, bool epochIsMaximum);
std::optional<QString> activeExplanation(std::optional<PipelineStage> current);
bool showsEndedEarly(const Step &step, StageState state, bool endedEarly);
bool showsProgress(const Step &step);

QString keepAwakeNote();
QString endedEarlyNote();
QString detailsTitle(bool showDetails);
QString cancelTitle(bool isCancelling);
// "Noch etwa <remaining>"; none while the time is still being worked out.
std::optional<QString> remainingLine(const std::optional<QString> &remaining);

} // namespace SimpleRunning

struct SimpleRunningInputs {
    QString personName;
    QString subtitle;
    std::optional<PipelineStage> currentStage;
    std::optional<double> progress;
    std::optional<QString> remaining;
    bool endedEarly = false;
    std::optional<TrainEpoch> epoch;
    bool epochIsMaximum = true;
    bool isCancelling = false;
    std::function<void()> onCancel;
};

// The running screen: the four steps of a run, the learning step's progress, the note to
// keep the Mac awake, the details on request and the stop button. The details view is the
// caller's and stays the same while the screen is updated.
class SimpleRunningView : public QWidget {
    Q_OBJECT
public:
    SimpleRunningView(SimpleRunningInputs inputs, QWidget *details, QWidget *parent = nullptr);

    void setInputs(SimpleRunningInputs inputs);
    const SimpleRunningInputs &inputs() const { return m_inputs; }

    bool showDetails() const { return m_showDetails; }
    void toggleDetails();
    QPushButton *detailsButton() const { return m_detailsButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void showDetailsChanged(bool on);

private:
    void rebuild();
    void refreshDetails();
    QWidget *stepRow(const SimpleRunning::Step &step);
    QWidget *progressBlock();

    SimpleRunningInputs m_inputs;
    bool m_showDetails = false;
    QVBoxLayout *m_header;
    QVBoxLayout *m_steps;
    QWidget *m_detailsBlock;
    QLabel *m_explanation;
    QPushButton *m_detailsButton;
    QPushButton *m_cancelButton;
    LinearProgress *m_progress = nullptr;
};

} // namespace Halvora
