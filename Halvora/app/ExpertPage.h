#pragma once

#include "mainwindow/SavedModelsList.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace Halvora {

class MainViewActions;
class MainViewModel;
class TrainingSection;

// The full page of the expert view: the prerequisites first; once the setup is ready the
// Mac-folder card, the training card and the training section below it. Made once per
// showing of the page; refresh() brings it in line with the state, and parts that hold
// user state (open lists, the log) are kept across refreshes.
class ExpertPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardSpacing = 12;

    ExpertPage(MainViewModel &model, MainViewActions &actions, QWidget *parent = nullptr);
    ~ExpertPage() override;

    // Folder card, training card and training section; hidden while the setup is not ready.
    QWidget *body() const { return m_body; }
    // The column below the training card that holds the run's progress and results.
    QVBoxLayout *trainingSection() const { return m_trainingSection; }
    // The section's own view inside it; null until the setup is ready.
    TrainingSection *trainingSectionView() const { return m_section; }

    void refresh();

private:
    void buildBody();
    // The selected person, the data folder and the Mac folders the saved models are read against.
    SavedModelsList::Inputs savedModelsInputs() const;
    QLabel *addLiveText(QVBoxLayout *into, std::function<QString()> text);

    MainViewModel &m_model;
    MainViewActions &m_actions;
    QVBoxLayout *m_stack;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_trainingSection = nullptr;
    TrainingSection *m_section = nullptr;
    SavedModelsList *m_savedModels = nullptr;
    // Texts that follow the state.
    QList<std::pair<QLabel *, std::function<QString()>>> m_liveTexts;
};

} // namespace Halvora
