/*
 * Shows the result of a finished run as a tinted rounded panel with three parts stacked in order:
 * a top layout (title, model folder, error rates, comparison, plateau hint), the practice list,
 * and a bottom layout (placement line, upload status or place button, save-elsewhere button, save
 * error, hint). Each layout half is cleared and rebuilt from the runner's current values by its
 * own refresh method. Rebuilds are triggered by the runner fields that concern a half, by busy
 * changes of the model copies and by palette changes. m_lines records what is shown, and each half
 * writes only its own flags.
 */
#include "ResultPanel.h"

#include "ComparisonView.h"
#include "HardWordsList.h"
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
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace Halvora {

ResultPanel::ResultPanel(PipelineRunner *pipeline, ModelCopies *copies, NetworkMonitor *network, Actions actions,
                         QWidget *parent)
    : QWidget(parent),
      m_pipeline(pipeline),
      m_network(network),
      m_copies(copies),
      m_actions(std::move(actions)),
      m_top(new QVBoxLayout),
      m_bottom(new QVBoxLayout),
      m_practice(new HardWordsList(pipeline, m_actions.trainedModelFolder))
{
    // Padding of 14 on every side; fitSaveElsewhereText subtracts this same value twice when it
    // works out the room for the button text.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    for (QVBoxLayout *part : {m_top, m_bottom}) {
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(8);
    }
    stack->addLayout(m_top);
    stack->addWidget(m_practice);
    stack->addLayout(m_bottom);

    // Without a runner nothing is connected, and both halves stay empty after refresh().
    if (pipeline) {
        connect(pipeline, &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
            using Field = PipelineState::Field;
            // Top and bottom react to separate field sets, so a save or upload change never
            // rebuilds the error rates and comparison.
            if (fields & (Field::finishedFolder | Field::errorRates | Field::comparison | Field::plateauHint))
                refreshTop();
            // When a bottom field changed, the half is rebuilt anyway. Otherwise an upload change
            // rebuilds it only when a view exists without a state, or a state exists without a
            // view, for example the first upload state arriving while m_upload is null.
            if (fields & (Field::finishedModelName | Field::exportedToSharedFolder | Field::saveError
                          | Field::trainedDeviceIDs))
                refreshBottom();
            // The upload status follows the state itself; only its coming and going matters here.
            else if (fields.testFlag(Field::uploadState) && (m_upload != nullptr) != m_pipeline->uploadState().has_value())
                refreshBottom();
        });
    }
    // A busy change of the model copies rebuilds the bottom half, whose place row is built from
    // those copies.
    if (m_copies)
        connect(m_copies, &ModelCopies::busyChanged, this, &ResultPanel::refreshBottom);
    // Builds all three parts once, so the panel is complete before the first runner change
    // arrives.
    refresh();
}

void ResultPanel::refresh()
{
    refreshTop();
    m_practice->refresh();
    refreshBottom();
}

void ResultPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved for this widget on every paint; at 10 % alpha over a rounded rectangle with radius
    // 10 it gives the panel's tinted background.
    QColor fill = Color::systemGreen.resolved(this);
    fill.setAlphaF(0.1);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, fill);
}

void ResultPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, so the width that fitSaveElsewhereText measures is already the
    // new one.
    fitSaveElsewhereText();
}

void ResultPanel::fitSaveElsewhereText()
{
    if (!m_saveElsewhere)
        return;
    // The panel's padding, the button's own padding and its symbol.
    const int room = width() - 2 * 14 - 60;
    // Example: a 400-pixel panel leaves 400 − 28 − 60 = 312 pixels of room, while a 150-pixel
    // panel leaves 62, which qMax raises to 80.
    const QString text = m_saveElsewhere->fontMetrics().elidedText(m_saveElsewhereText, Qt::ElideMiddle, qMax(room, 80));
    // Setting an identical text is skipped, so a resize that needs no new elision leaves the
    // button untouched.
    if (m_saveElsewhere->text() != text)
        m_saveElsewhere->setText(text);
}

void ResultPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are resolved into the labels when they are built, so a palette change rebuilds both
    // halves to pick up the new ones.
    if (event->type() == QEvent::PaletteChange) {
        refreshTop();
        refreshBottom();
    }
}

void ResultPanel::refreshTop()
{
    clearLayout(m_top);
    // Reset so that pathLabel() never returns a label from an earlier build; it stays null when
    // there is no runner.
    m_path = nullptr;
    if (!m_pipeline)
        return;
    const PipelineRunner &pipeline = *m_pipeline;
    // Only the top facts are filled in, and only the four top flags of the result are copied into
    // m_lines. The bottom flags belong to refreshBottom, so either half can be rebuilt alone.
    ResultFacts facts;
    facts.hasFinalErrorRate = pipeline.finalErrorRate().has_value();
    facts.hasTestListRate = pipeline.testWordsErrorRate() || pipeline.testSentencesErrorRate();
    facts.hasComparison = pipeline.comparison().has_value();
    facts.hasPlateauHint = pipeline.plateauHint().has_value();
    const ResultLines lines = resultLines(facts);
    m_lines.errorRate = lines.errorRate;
    m_lines.testList = lines.testList;
    m_lines.comparison = lines.comparison;
    m_lines.plateau = lines.plateau;

    const QColor text = palette().color(QPalette::WindowText);
    const QColor green = Color::systemGreen.resolved(this);
    m_top->addWidget(styledSymbolLabel(QStringLiteral("checkmark.seal.fill"), green, ResultPanelTexts::title,
                                       TextStyle::headline, QFont::Bold, green));
    // Shows the finished folder in caption-size monospaced type, or an empty label when the runner
    // reports none.
    m_path = textLabel(pipeline.finishedFolder().value_or(QString()),
                       systemFont(font(), textStylePoints(TextStyle::caption), QFont::Normal, FontDesign::monospaced),
                       secondaryColor(palette()), TextFlow::wrapping);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A deep folder never widens the panel beyond the window.
    m_path->setMinimumWidth(1);
    m_top->addWidget(m_path);
    // The flag is set only when the final error rate exists, so the optional is dereferenced only
    // while it holds a value.
    if (lines.errorRate) {
        m_top->addWidget(styledSymbolLabel(QStringLiteral("chart.line.downtrend.xyaxis"), text,
                                           finalErrorRateText(*pipeline.finalErrorRate()), TextStyle::callout));
    }
    if (lines.testList) {
        auto *rates = new QVBoxLayout;
        rates->setSpacing(2);
        rates->addWidget(styledSymbolLabel(QStringLiteral("checklist"), text, ResultPanelTexts::testListTitle,
                                           TextStyle::callout));
        // testListLines yields only the known rates, so one or two lines follow the heading.
        for (const QString &line : testListLines(pipeline.testWordsErrorRate(), pipeline.testSentencesErrorRate()))
            rates->addWidget(textLabel(line, TextStyle::callout, QFont::Normal, std::nullopt, TextFlow::wrapping));
        m_top->addLayout(rates);
    }
    if (lines.comparison)
        m_top->addWidget(new ComparisonView(*pipeline.comparison()));
    if (lines.plateau) {
        const QColor orange = Color::systemOrange.resolved(this);
        m_top->addWidget(styledSymbolLabel(QStringLiteral("flag.checkered"), orange, *pipeline.plateauHint(),
                                           TextStyle::callout, QFont::Normal, orange));
    }
}

void ResultPanel::refreshBottom()
{
    clearLayout(m_bottom);
    // Every widget pointer of the previous build is dropped; they stay null when there is no
    // runner.
    m_place = m_saveElsewhere = nullptr;
    m_upload = nullptr;
    if (!m_pipeline)
        return;
    const PipelineRunner &pipeline = *m_pipeline;
    // An unset trainedModelFolder action counts the same as phones without a folder.
    const std::optional<QString> target = m_actions.trainedModelFolder ? m_actions.trainedModelFolder() : std::nullopt;
    ResultFacts facts;
    facts.exported = pipeline.exportedToSharedFolder();
    facts.hasUploadState = pipeline.uploadState().has_value();
    facts.hasTargetFolder = target.has_value();
    facts.hasSaveError = pipeline.saveError().has_value();
    const ResultLines lines = resultLines(facts);
    m_lines.placed = lines.placed;
    m_lines.phoneTakesOver = lines.phoneTakesOver;
    m_lines.step = lines.step;
    m_lines.saveElsewhereWithPath = lines.saveElsewhereWithPath;
    m_lines.saveError = lines.saveError;
    m_lines.savedElsewhereHint = lines.savedElsewhereHint;

    const QString path = placedModelPath(pipeline.finishedModelName());
    const QColor secondary = secondaryColor(palette());
    if (lines.placed) {
        const QColor green = Color::systemGreen.resolved(this);
        m_bottom->addWidget(styledSymbolLabel(QStringLiteral("checkmark.circle.fill"), green, placedLineText(path),
                                              TextStyle::body, QFont::Normal, green));
        if (lines.phoneTakesOver)
            m_bottom->addWidget(noteLabel(ResultPanelTexts::phoneTakesOver, TextStyle::caption, secondary));
    }
    // An upload state wins over the place button. The place button is chosen only when a target
    // folder exists, so dereferencing target here is valid.
    if (lines.step == ResultStep::uploadStatus) {
        m_upload = new UploadStatusView(m_pipeline, m_network);
        m_bottom->addWidget(m_upload);
    } else if (lines.step == ResultStep::placeButton) {
        const PlaceInFolderRow row =
            placeInFolderRow(ResultPanelTexts::place, Color::accent.resolved(this), m_pipeline, m_copies, *target);
        m_place = row.button;
        m_bottom->addLayout(row.layout);
    }
    // Built on every rebuild that has a runner; it carries the model path only for phones without
    // a Mac folder.
    m_saveElsewhere =
        Halvora::saveElsewhereButton(lines.saveElsewhereWithPath ? std::optional<QString>(path) : std::nullopt, this);
    connect(m_saveElsewhere, &QPushButton::clicked, this, [this] {
        if (m_actions.saveElsewhere)
            m_actions.saveElsewhere();
    });
    // The unelided text is kept so that each later fit shortens it afresh from the full length.
    m_saveElsewhereText = m_saveElsewhere->text();
    setPlainToolTip(m_saveElsewhere, m_saveElsewhereText);
    m_saveElsewhere->setMinimumWidth(1);
    m_bottom->addWidget(m_saveElsewhere, 0, Qt::AlignLeft);
    // Fitted immediately, because the panel's resize handler runs only when its width changes.
    fitSaveElsewhereText();
    if (lines.saveError) {
        const QColor red = Color::systemRed.resolved(this);
        m_bottom->addWidget(styledSymbolLabel(QStringLiteral("xmark.octagon.fill"), red, *pipeline.saveError(),
                                              TextStyle::body, QFont::Normal, red));
    }
    // Shown exactly when there is no target folder, the same case in which the button carries the
    // path.
    if (lines.savedElsewhereHint)
        m_bottom->addWidget(noteLabel(savedElsewhereHint(path), TextStyle::caption, secondary));
}

} // namespace Halvora
