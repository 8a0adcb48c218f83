#pragma once

#include "ResultPanel.h"
#include "TrainingSectionContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace Halvora {

class LearningCurveCard;
class LogView;
class ModelCopies;
class NetworkMonitor;
class PipelineRunner;
class SavedModelsList;
class StageStripCard;

// The lower half of the expert page, top to bottom: the training card, the learning
// curve, the models saved on this Mac, the stage strip, then the run's log (or, before
// any run, why a start is not yet possible), the banners of a stopped or failed run with
// the error-report buttons, and the result of a finished run. Follows the runner; the
// host says when the start problems may have changed.
class TrainingSection : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        QWidget *trainingCard = nullptr;         // the card's content, framed here
        SavedModelsList *savedModels = nullptr;  // its inputs come from the host
    };
    struct Actions {
        // Read again on every refresh.
        std::function<QStringList()> startProblems;
        ResultPanel::Actions result;
        // Empty: the runner's own error report and log file reveal.
        std::function<void()> sendErrorReport;
        std::function<void()> revealLogFile;
    };

    TrainingSection(PipelineRunner *pipeline, ModelCopies *copies, NetworkMonitor *network, Parts parts,
                    Actions actions, QWidget *parent = nullptr);

    void refresh();

    const SectionBlocks &blocks() const { return m_blocks; }
    const QStringList &startProblemTexts() const { return m_problems; }
    LearningCurveCard *learningCurve() const { return m_curve; }
    StageStripCard *stageStrip() const { return m_strip; }
    LogView *logView() const { return m_log; }
    QWidget *cancelledLabel() const { return m_cancelled; }
    QPushButton *sendReportButton() const { return m_sendReport; }
    QPushButton *revealLogButton() const { return m_revealLog; }
    ResultPanel *resultPanel() const { return m_result; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshLog();
    void rebuildNotes();

    QPointer<PipelineRunner> m_pipeline;
    Actions m_actions;
    SectionBlocks m_blocks;
    QStringList m_problems;
    LearningCurveCard *m_curve;
    StageStripCard *m_strip;
    QWidget *m_logFrame;
    LogView *m_log;
    QVBoxLayout *m_notes; // the start problems, the banners and the report buttons
    QWidget *m_cancelled = nullptr;
    QPushButton *m_sendReport = nullptr;
    QPushButton *m_revealLog = nullptr;
    ResultPanel *m_result;
};

} // namespace Halvora
