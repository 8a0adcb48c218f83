#pragma once

#include "SavedModelsContent.h"
#include "widgets/CardFrame.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace Halvora {

class ModelCopies;
class PipelineRunner;

// The card "Modelle auf diesem Mac": the selected person's backups and trained work
// folders with their status, a button to place one into the Mac folder (copied on a pool
// thread, with a busy button) or to convert it first, and a failed placement. The folders
// are read on a pool thread each time the card is asked to look again; the card takes no
// room while a run goes, without a collection, or without saved models.
class SavedModelsList : public CardFrame {
    Q_OBJECT
public:
    struct Inputs {
        QString dataFolder;
        std::optional<QString> personName;   // of the selected collection; none without one
        std::optional<QString> phoneFolder;  // where the phone's models are looked up
        std::optional<QString> targetFolder; // where the buttons place; none: no buttons

        friend bool operator==(const Inputs &, const Inputs &) = default;
    };
    struct Actions {
        std::function<void(const QString &modelName, ModelSize size)> convertSavedModel;
    };

    SavedModelsList(PipelineRunner *pipeline, ModelCopies *copies, Actions actions, QWidget *parent = nullptr);

    // New inputs are read at once; the same ones again change nothing.
    void setInputs(const Inputs &inputs);
    // Reads the folders again.
    void rescan();
    bool isScanning() const { return m_scanning; }

    const QList<SavedModel> &models() const { return m_models; }
    // The button of each row, null where a row has none.
    const QList<QPushButton *> &rowButtons() const { return m_buttons; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void place(const SavedModel &model);

    QPointer<PipelineRunner> m_pipeline;
    QPointer<ModelCopies> m_copies;
    Actions m_actions;
    Inputs m_inputs;
    QList<SavedModel> m_models;
    QList<QPushButton *> m_buttons;
    QString m_placing; // the row whose model is being placed
    quint64 m_scanNumber = 0;
    bool m_scanning = false;
    QVBoxLayout *m_stack;
};

} // namespace Halvora
