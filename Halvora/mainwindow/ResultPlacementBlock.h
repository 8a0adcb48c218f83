#pragma once

#include "ResultPlacementContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace Halvora {

class ModelCopies;
class NetworkMonitor;
class PipelineRunner;
class UploadStatusView;

// The result screen's block "where the model lies now": placed in the Mac folder (and
// backed up), the upload status, or the buttons to place the model, show it in the file
// manager and save a copy elsewhere, and a failed placement. Follows the runner's fields;
// the caller hands in what it knows of the model and the window's actions.
//
// Placing copies the model on a pool thread: meanwhile the place button is disabled and
// shows a spinner, and no second copy starts (ModelCopies).
class ResultPlacementBlock : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString folderName = QStringLiteral("–"); // last path component of the receiving Mac folder
        QString modelName;                        // the finished model's name
        bool backupExists = false;                // a backup copy lies on this Mac
    };
    struct Actions {
        // The Mac folder of the phones the run trained for; none when they have none.
        std::function<std::optional<QString>()> trainedModelFolder;
        // Opens the window's folder picker for a copy elsewhere.
        std::function<void()> saveElsewhere;
        // Selects the finished model folder in the file manager.
        std::function<void(const QString &folder)> revealInFileManager;
    };

    ResultPlacementBlock(PipelineRunner *pipeline, ModelCopies *copies, NetworkMonitor *network, Actions actions,
                         QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    // Reads the runner and the trained phones' folder again; the runner's own changes
    // arrive by themselves.
    void refresh();

    const PlacementRows &rows() const { return m_rows; }
    QPushButton *placeButton() const { return m_place; }
    QPushButton *finderButton() const { return m_finder; }
    QPushButton *saveElsewhereButton() const { return m_saveElsewhere; }
    UploadStatusView *uploadStatus() const { return m_upload; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QPointer<PipelineRunner> m_pipeline;
    QPointer<NetworkMonitor> m_network;
    QPointer<ModelCopies> m_copies;
    Actions m_actions;
    Inputs m_inputs;
    PlacementRows m_rows;
    QVBoxLayout *m_stack;
    QPushButton *m_place = nullptr;
    QPushButton *m_finder = nullptr;
    QPushButton *m_saveElsewhere = nullptr;
    UploadStatusView *m_upload = nullptr;
};

} // namespace Halvora
