#pragma once

#include "ResultPanelContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Halvora {

class HardWordsList;
class ModelCopies;
class NetworkMonitor;
class PipelineRunner;
class UploadStatusView;

// The green block at the end of the training section once a run has produced a model:
// where it lies, its error rates, the comparison with its predecessor, the plateau hint,
// the practice sentences, and what happens with the model next: placing it (on a pool
// thread, with a busy button), its upload, a copy elsewhere and what went wrong. Follows
// the runner's fields.
class ResultPanel : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // The Mac folder of the phones the run trained for; none when they have none.
        std::function<std::optional<QString>()> trainedModelFolder;
        // Opens the window's folder picker for a copy elsewhere.
        std::function<void()> saveElsewhere;
    };

    ResultPanel(PipelineRunner *pipeline, ModelCopies *copies, NetworkMonitor *network, Actions actions,
                QWidget *parent = nullptr);

    // Reads the runner and the trained phones' folder again.
    void refresh();

    const ResultLines &lines() const { return m_lines; }
    QLabel *pathLabel() const { return m_path; }
    HardWordsList *practice() const { return m_practice; }
    QPushButton *placeButton() const { return m_place; }
    QPushButton *saveElsewhereButton() const { return m_saveElsewhere; }
    UploadStatusView *uploadStatus() const { return m_upload; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshTop();
    void refreshBottom();
    // A long model name would make the prominent save button wider than the window: its
    // text is shortened in the middle to the room there is, the whole of it in the tooltip.
    void fitSaveElsewhereText();

    QPointer<PipelineRunner> m_pipeline;
    QPointer<NetworkMonitor> m_network;
    QPointer<ModelCopies> m_copies;
    Actions m_actions;
    ResultLines m_lines;
    QVBoxLayout *m_top;
    QVBoxLayout *m_bottom;
    QLabel *m_path = nullptr;
    HardWordsList *m_practice;
    QPushButton *m_place = nullptr;
    QPushButton *m_saveElsewhere = nullptr;
    QString m_saveElsewhereText;
    UploadStatusView *m_upload = nullptr;
};

} // namespace Halvora
