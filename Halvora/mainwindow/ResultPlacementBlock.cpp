/*
 * Shows where the finished model lies as a stack of rows chosen by placementRows from the runner's
 * state, the caller's Inputs and the trained phones' folder. Every refresh clears the stack,
 * builds all rows anew and resets the button and upload pointers, so the accessors point into the
 * current build or are null. Rebuilds come from relevant runner fields, busy changes of the model
 * copies, setInputs and palette changes.
 */
#include "ResultPlacementBlock.h"

#include "ModelCopies.h"
#include "PlaceInFolderRow.h"
#include "ResultLabels.h"
#include "UploadStatus.h"
#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/StyledButton.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// The result screen sets its block in 15 points.
constexpr TextStyle blockStyle = TextStyle::title3;

} // namespace

ResultPlacementBlock::ResultPlacementBlock(PipelineRunner *pipeline, ModelCopies *copies, NetworkMonitor *network,
                                           Actions actions, QWidget *parent)
    : QWidget(parent),
      m_pipeline(pipeline),
      m_network(network),
      m_copies(copies),
      m_actions(std::move(actions)),
      m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (pipeline) {
        connect(pipeline, &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
            using Field = PipelineState::Field;
            // These fields can change several rows at once, so the whole block is rebuilt and the
            // upload check below is skipped.
            if (fields & (Field::exportedToSharedFolder | Field::finishedFolder | Field::saveError
                          | Field::trainedDeviceIDs)) {
                refresh();
                return;
            }
            // An upload change rebuilds only on a change of presence: a state vanishing while the
            // upload row shows, or a state appearing while it does not. Because placementRows
            // always picks the upload row when a state exists, an appearing state causes one
            // rebuild, and later updates are left to the view.
            if (!fields.testFlag(Field::uploadState))
                return;
            // The upload status follows the state itself; only its coming and going matters here.
            if (m_rows.step == PlacementStep::uploadStatus) {
                if (!m_pipeline->uploadState())
                    refresh();
            } else if (m_pipeline->uploadState()) {
                refresh();
            }
        });
    }
    if (m_copies)
        connect(m_copies, &ModelCopies::busyChanged, this, &ResultPlacementBlock::refresh);
    refresh();
}

void ResultPlacementBlock::setInputs(const Inputs &inputs)
{
    // The placed line and the backup row depend on these values, so the block is rebuilt at once.
    m_inputs = inputs;
    refresh();
}

void ResultPlacementBlock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are resolved into the rows when they are built, so a palette change needs a rebuild.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void ResultPlacementBlock::refresh()
{
    clearLayout(m_stack);
    // Dropped so that the accessors return null for any row not shown this time.
    m_place = m_finder = m_saveElsewhere = nullptr;
    m_upload = nullptr;
    if (!m_pipeline)
        return;
    // An unset action is treated as phones without a Mac folder.
    const std::optional<QString> target = m_actions.trainedModelFolder ? m_actions.trainedModelFolder() : std::nullopt;
    const std::optional<QString> finished = m_pipeline->finishedFolder();
    PlacementFacts facts;
    facts.exported = m_pipeline->exportedToSharedFolder();
    facts.backupExists = m_inputs.backupExists;
    facts.hasUploadState = m_pipeline->uploadState().has_value();
    facts.hasFinishedFolder = finished.has_value();
    facts.hasTargetFolder = target.has_value();
    facts.hasSaveError = m_pipeline->saveError().has_value();
    m_rows = placementRows(facts);

    const QColor green = Color::systemGreen.resolved(this);
    const QColor secondary = secondaryColor(palette());
    if (m_rows.placed) {
        m_stack->addWidget(styledSymbolLabel(QStringLiteral("checkmark.circle.fill"), green,
                                             placedInFolderText(m_inputs.folderName, m_inputs.modelName), blockStyle,
                                             QFont::Normal, green));
    }
    if (m_rows.backup) {
        m_stack->addWidget(styledSymbolLabel(QStringLiteral("checkmark.circle.fill"), green, PlacementTexts::backupMade,
                                             blockStyle, QFont::Normal, green));
    }
    switch (m_rows.step) {
    case PlacementStep::none:
        break;
    case PlacementStep::uploadStatus:
        m_upload = new UploadStatusView(m_pipeline, m_network);
        m_stack->addWidget(m_upload);
        break;
    case PlacementStep::phoneTakesOver:
        m_stack->addWidget(noteLabel(PlacementTexts::phoneTakesOver, blockStyle, secondary));
        break;
    // placeButton is chosen only when a target folder exists, so target holds a value here.
    case PlacementStep::placeButton: {
        const PlaceInFolderRow row =
            placeInFolderRow(PlacementTexts::place, Color::themeOrange(), m_pipeline, m_copies, *target);
        m_place = row.button;
        m_stack->addLayout(row.layout);
        break;
    }
    }
    // The finder button requires a finished folder, so finished holds a value. The folder is
    // copied into the lambda, so a click reveals the folder of this build.
    if (m_rows.finderButton) {
        m_finder = styledButton(PlacementTexts::showInFinder, ButtonStyle::bordered);
        setButtonSymbol(m_finder, QStringLiteral("folder"));
        const QString folder = *finished;
        connect(m_finder, &QPushButton::clicked, this, [this, folder] {
            if (m_actions.revealInFileManager)
                m_actions.revealInFileManager(folder);
        });
        m_stack->addWidget(m_finder, 0, Qt::AlignLeft);
    }
    if (m_rows.saveElsewhereButton) {
        // This block's save button never carries the model path.
        m_saveElsewhere = Halvora::saveElsewhereButton(std::nullopt, this);
        connect(m_saveElsewhere, &QPushButton::clicked, this, [this] {
            if (m_actions.saveElsewhere)
                m_actions.saveElsewhere();
        });
        m_stack->addWidget(m_saveElsewhere, 0, Qt::AlignLeft);
    }
    if (m_rows.saveError) {
        const QColor red = Color::systemRed.resolved(this);
        m_stack->addWidget(styledSymbolLabel(QStringLiteral("xmark.octagon.fill"), red, *m_pipeline->saveError(),
                                             blockStyle, QFont::Normal, red));
    }
}

} // namespace Halvora
