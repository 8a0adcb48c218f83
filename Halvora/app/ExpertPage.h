#pragma once

#include "mainwindow/SavedModelsList.h"
#include "mainwindow/TrainingCardContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;
class QLabel;
class QVBoxLayout;

namespace Halvora {

class FolderCard;
class MainViewActions;
class MainViewModel;
class PeoplePickerView;
class PrerequisitesCard;
class TrainingCard;
class TrainingDataList;
class TrainingSection;

// The full page of the expert view: the prerequisites first; once the setup is ready the
// Mac-folder card, the training card and the training section below it. Made once per
// showing of the page; refresh() hands the cards what changed, and the cards keep what
// the user opened (lists, the log) across refreshes.
class ExpertPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardSpacing = 12;

    ExpertPage(MainViewModel &model, MainViewActions &actions, QWidget *parent = nullptr);
    ~ExpertPage() override;

    PrerequisitesCard *prerequisitesCard() const { return m_prerequisites; }
    // Folder card, training card and training section; absent until the setup is ready
    // and hidden while it is not.
    QWidget *body() const { return m_body; }
    FolderCard *folderCard() const { return m_folderCard; }
    TrainingCard *trainingCard() const { return m_trainingCard; }
    TrainingDataList *trainingDataList() const { return m_dataList; }
    // The column below the training card that holds the run's progress and results.
    QVBoxLayout *trainingSection() const { return m_trainingSection; }
    // The section's own view inside it; null until the setup is ready.
    TrainingSection *trainingSectionView() const { return m_section; }
    // The people picker over the page, while it is open.
    QDialog *peoplePickerSheet() const { return m_peopleSheet; }

    // "Anderes Profil …": with two or more known people the picker opens over the page,
    // otherwise the add-profile sheet.
    void openOtherProfile();

    void refresh();

private:
    void buildBody();
    // The selected person, the data folder and the Mac folders the saved models are read against.
    SavedModelsList::Inputs savedModelsInputs() const;
    QLabel *addLiveText(QVBoxLayout *into, std::function<QString()> text);
    // The size section's reactions to a new size, collection or phone.
    void followSizeInputs();
    void refreshSizes();
    void openPeoplePicker();
    void followPeoplePicker();

    MainViewModel &m_model;
    MainViewActions &m_actions;
    QVBoxLayout *m_stack;
    PrerequisitesCard *m_prerequisites;
    QWidget *m_body = nullptr;
    FolderCard *m_folderCard = nullptr;
    TrainingCard *m_trainingCard = nullptr;
    TrainingDataList *m_dataList = nullptr;
    QVBoxLayout *m_trainingSection = nullptr;
    TrainingSection *m_section = nullptr;
    SavedModelsList *m_savedModels = nullptr;
    SizeSectionWatch m_sizeWatch;
    QPointer<QDialog> m_peopleSheet;
    QPointer<PeoplePickerView> m_peoplePicker;
    // Texts that follow the state.
    QList<std::pair<QLabel *, std::function<QString()>>> m_liveTexts;
};

} // namespace Halvora
