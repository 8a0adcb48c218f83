#include "ExpertPage.h"

#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "mainwindow/CardBackground.h"
#include "environment/DataFolder.h"
#include "mainwindow/SavedModelsList.h"
#include "mainwindow/TrainingSection.h"
#include "pipeline/PipelineRunner.h"
#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/views/FolderNoticesView.h"
#include "widgets/StyledButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// Shows text from outside as it is, never as markup.
QLabel *plainLabel(const QString &text = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel *titleLabel(const QString &text)
{
    QLabel *label = plainLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

QVBoxLayout *cardColumn(QWidget *content)
{
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(18, 14, 18, 14);
    stack->setSpacing(10);
    return stack;
}

} // namespace

ExpertPage::ExpertPage(MainViewModel &model, MainViewActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(actions)
    , m_stack(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("expertPage"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(cardSpacing);

    auto *prerequisites = new QWidget;
    QVBoxLayout *prerequisitesStack = cardColumn(prerequisites);
    prerequisitesStack->addWidget(titleLabel(QStringLiteral("Voraussetzungen")));
    addLiveText(prerequisitesStack, [this] {
        return m_model.setup()->allReady() ? QString() : m_actions.missingPrerequisites().join(QLatin1Char('\n'));
    });
    m_stack->addWidget(cardBackground(prerequisites));
    refresh();
}

ExpertPage::~ExpertPage() = default;

QLabel *ExpertPage::addLiveText(QVBoxLayout *into, std::function<QString()> text)
{
    QLabel *label = plainLabel();
    into->addWidget(label);
    m_liveTexts.append({label, std::move(text)});
    return label;
}

void ExpertPage::buildBody()
{
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("expertBody"));
    auto *stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(cardSpacing);

    auto *folder = new QWidget;
    QVBoxLayout *folderStack = cardColumn(folder);
    folderStack->addWidget(titleLabel(QStringLiteral("Mac-Ordner")));
    addLiveText(folderStack, [this] {
        const std::optional<QString> path = m_model.sharedFolder()->folderPath();
        return path ? SharedFolder::readablePath(*path) : QString();
    });
    auto *notices = new FolderNoticesView(m_model.sharedFolder(), [this] { m_actions.followMovedFolder(); });
    notices->setDialogs(&m_actions.dialogs());
    folderStack->addWidget(notices);
    QPushButton *choose = styledButton(QStringLiteral("Ordner wählen …"), ButtonStyle::bordered);
    connect(choose, &QPushButton::clicked, this, [this] { m_actions.chooseMacFolder(true); });
    folderStack->addWidget(choose, 0, Qt::AlignLeft);
    stack->addWidget(cardBackground(folder));

    auto *training = new QWidget;
    QVBoxLayout *trainingStack = cardColumn(training);
    trainingStack->addWidget(titleLabel(QStringLiteral("Training")));
    addLiveText(trainingStack, [this] { return m_model.modelName(); });
    addLiveText(trainingStack, [this] {
        QStringList lines = m_actions.missingPrerequisites();
        if (const std::optional<QString> problem = m_actions.dataProblem())
            lines.append(*problem);
        return lines.join(QLatin1Char('\n'));
    });
    stack->addWidget(cardBackground(training));

    // The training section: the saved models, the run's progress, log and banners, and
    // its result.
    m_trainingSection = new QVBoxLayout;
    m_trainingSection->setSpacing(cardSpacing);
    TrainingSection::Parts parts;
    m_savedModels = new SavedModelsList(
        m_model.pipeline(), {[this](const QString &name, ModelSize size) { m_actions.convertSavedModel(name, size); }});
    parts.savedModels = m_savedModels;
    TrainingSection::Actions sectionActions;
    sectionActions.startProblems = [this] {
        return startProblems(m_actions.missingPrerequisites(), m_actions.dataProblem());
    };
    sectionActions.result.trainedModelFolder = [this] { return m_model.trainedModelFolder(); };
    sectionActions.result.saveElsewhere = [this] {
        m_model.openPicker(MainViewModel::PickerKind::exportDestination);
    };
    m_section = new TrainingSection(m_model.pipeline(), &m_model.pipeline()->networkMonitor(), parts, sectionActions);
    m_trainingSection->addWidget(m_section);
    stack->addLayout(m_trainingSection);

    m_stack->addWidget(m_body);
}

SavedModelsList::Inputs ExpertPage::savedModelsInputs() const
{
    SavedModelsList::Inputs inputs;
    inputs.dataFolder = dataFolderPath();
    if (const std::optional<Collection> collection = m_model.selectedCollectionEntry())
        inputs.personName = collection->personName;
    const SharedFolderManager &folders = *m_model.sharedFolder();
    const QStringList phoneFolders = folders.foldersForDevices(m_model.currentDeviceIDs());
    if (!phoneFolders.isEmpty())
        inputs.targetFolder = phoneFolders.first();
    inputs.phoneFolder = inputs.targetFolder ? inputs.targetFolder : folders.folderPath();
    return inputs;
}

void ExpertPage::refresh()
{
    const bool ready = m_model.setup()->allReady();
    if (ready && !m_body)
        buildBody();
    if (m_body)
        m_body->setVisible(ready);
    for (const auto &[label, text] : m_liveTexts) {
        const QString value = text();
        label->setText(value);
        label->setVisible(!value.isEmpty());
    }
    if (m_section && ready) {
        m_savedModels->setInputs(savedModelsInputs());
        m_section->refresh();
    }
}

} // namespace Halvora
