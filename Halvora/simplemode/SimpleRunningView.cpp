/*
 * Shows a run in progress: a header with a spinner and the title, a card of four steps, a
 * keep-awake note, a details block that can be toggled, and details and cancel buttons. The
 * SimpleRunning functions decide each step's state, texts and labels from the current pipeline
 * stage. The view builds header and step rows from m_inputs. When an update changes nothing but
 * the progress value, setInputs moves the existing bar instead. Toggling the details only touches
 * the details block and button, and is reported through showDetailsChanged.
 */
#include "SimpleRunningView.h"

#include "RunsLabel.h"
#include "SimplePageColumn.h"
#include "SimpleSurface.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "widgets/BoxLayouts.h"
#include "widgets/LinearProgress.h"
#include "widgets/RoundedBox.h"
#include "widgets/Spinner.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Halvora {

namespace SimpleRunning {

// One static list, built once and in display order. A step covers one or more pipeline stages, and
// stepState uses only their lowest and highest values.
const QList<Step> &steps()
{
    static const QList<Step> all{
        {QStringLiteral("Aufnahmen vorbereiten"), {PipelineStage::convert},
         QStringLiteral("Die Aufnahmen werden für das Training umgewandelt.")},
        {QStringLiteral("Lernen"), {PipelineStage::train},
         QStringLiteral("Das Modell lernt aus den Aufnahmen. Das ist der längste Schritt.")},
        {QStringLiteral("Fürs iPhone vorbereiten"), {PipelineStage::compare, PipelineStage::convertToDevice},
         QStringLiteral("Das Modell wird mit dem Vorgänger verglichen und fürs iPhone umgewandelt. Das kann eine "
                        "Weile dauern.")},
        {QStringLiteral("Abschließen und ans iPhone schicken"), {PipelineStage::practice, PipelineStage::finish},
         QStringLiteral("Die Übungssätze werden vorbereitet, das Modell wird im Mac-Ordner abgelegt und gesichert.")},
    };
    return all;
}

StageState stepState(const Step &step, std::optional<PipelineStage> current)
{
    if (step.stages.isEmpty())
        return StageState::todo;
    const int cur = current ? int(*current) : 0;
    const auto [lo, hi] = std::minmax_element(step.stages.cbegin(), step.stages.cend());
    if (int(*hi) < cur)
        return StageState::done;
    if (cur < int(*lo))
        return StageState::todo;
    return StageState::active;
}

// The genitive: a name ending in s, x or z, in either case, gets a typographic apostrophe, U+2019
// ("Max" → "Max’"). Any other name gets an s ("Lena" → "Lenas"). An empty name comes back empty.
QString possessive(const QString &name)
{
    if (name.isEmpty())
        return name;
    static const QString sibilants = QStringLiteral("sxzSXZ");
    return sibilants.contains(name.back()) ? name + QChar(0x2019) : name + QLatin1Char('s');
}

// An empty name falls back to a title without a person.
QString title(const QString &personName)
{
    if (personName.isEmpty())
        return QStringLiteral("Das Modell wird trainiert");
    return possessive(personName) + QStringLiteral(" Modell wird trainiert");
}

QString epochText(const Step &step, StageState state, const std::optional<TrainEpoch> &epoch, bool epochIsMaximum)
{
    if (!step.stages.contains(PipelineStage::train) || state == StageState::todo || !epoch)
        return {};
    if (epochIsMaximum)
        return QStringLiteral(" (Epoche %1 von höchstens %2)").arg(epoch->current).arg(epoch->total);
    return QStringLiteral(" (Epoche %1/%2)").arg(epoch->current).arg(epoch->total);
}

// The first active step's explanation. None when no step is active, for example once the current
// stage lies past every step's stages.
std::optional<QString> activeExplanation(std::optional<PipelineStage> current)
{
    for (const Step &step : steps()) {
        if (stepState(step, current) == StageState::active)
            return step.explanation;
    }
    return std::nullopt;
}

// The note belongs to the training step, once training has started or finished.
bool showsEndedEarly(const Step &step, StageState state, bool endedEarly)
{
    return step.stages.contains(PipelineStage::train) && state != StageState::todo && endedEarly;
}

bool showsProgress(const Step &step)
{
    return step.stages.contains(PipelineStage::train);
}

QString keepAwakeNote()
{
    return QStringLiteral("Mac nicht ausschalten und den Deckel offen lassen. Andere Programme kannst du weiter "
                          "benutzen.");
}

QString endedEarlyNote()
{
    return QStringLiteral("Training früher beendet: Es wurde seit mehreren Runden nicht mehr besser. Das beste "
                          "Ergebnis bleibt erhalten.");
}

QString detailsTitle(bool showDetails)
{
    return showDetails ? QStringLiteral("Details verbergen") : QStringLiteral("Details");
}

QString cancelTitle(bool isCancelling)
{
    return isCancelling ? QStringLiteral("Wird abgebrochen …") : QStringLiteral("Abbrechen");
}

// None when no estimate exists. progressBlock then shows a waiting spinner instead.
std::optional<QString> remainingLine(const std::optional<QString> &remaining)
{
    if (!remaining)
        return std::nullopt;
    return QStringLiteral("Noch etwa ") + *remaining;
}

} // namespace SimpleRunning

using namespace SimpleRunning;

namespace {

// Tint of the keep-awake box, one value for each appearance.
constexpr ThemeColor systemYellow{{255, 214, 10}, {255, 204, 0}};
// The icon column is 32 points wide and the title starts 40 points in, leaving an 8-point gap that
// the title row uses as its spacing.
constexpr int stepIconWidth = 32;
constexpr int stepTextInset = 40;

// Compares every field except the progress value, which counts only as present or absent. The
// callbacks are not compared; they are still replaced, because setInputs stores the whole input
// and the cancel lambda reads m_inputs at click time.
bool sameButProgress(SimpleRunningInputs a, const SimpleRunningInputs &b)
{
    return a.personName == b.personName && a.subtitle == b.subtitle && a.currentStage == b.currentStage &&
           a.progress.has_value() == b.progress.has_value() && a.remaining == b.remaining &&
           a.endedEarly == b.endedEarly && a.epoch == b.epoch && a.epochIsMaximum == b.epochIsMaximum &&
           a.isCancelling == b.isCancelling;
}

// Leading room under a step's title, so a line under it starts where the title does.
QWidget *indented(QWidget *content, int minimumHeight = 0)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(stepTextInset, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(content, 1, Qt::AlignTop);
    if (minimumHeight > 0)
        box->setMinimumHeight(minimumHeight);
    return box;
}

} // namespace

// Widgets are built top to bottom: header, steps card, keep-awake box, details block, buttons.
// rebuild runs last because it sets the cancel button, the details button and the explanation
// label, which must already exist.
SimpleRunningView::SimpleRunningView(SimpleRunningInputs inputs, QWidget *details, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new SimplePageColumn;
    outer->addWidget(page);
    QVBoxLayout *stack = page->stack();

    auto *header = new QWidget;
    m_header = plainStack(header, 4);
    stack->addWidget(header);

    auto *card = new SimpleSurface({});
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    card->stack()->setContentsMargins(24, 20, 24, 20);
    card->stack()->setSpacing(20);
    m_steps = card->stack();
    stack->addWidget(card);

    const QColor orange = Color::systemOrange.resolved(this);
    auto *awake = new RoundedBox(14, [](const QWidget *widget) { return systemYellow.resolved(widget); }, 0.16);
    awake->setObjectName(QStringLiteral("keepAwake"));
    awake->stack()->setContentsMargins(18, 18, 18, 18);
    awake->stack()->addWidget(symbolText(QStringLiteral("exclamationmark.triangle"), orange, keepAwakeNote(),
                                         systemFont(font(), 18), orange));
    stack->addWidget(awake);

    m_detailsBlock = new QWidget;
    QVBoxLayout *detailsStack = plainStack(m_detailsBlock, 8);
    m_explanation = textLabel({}, systemFont(font(), 15), secondaryColor(palette()), TextFlow::wrapping);
    detailsStack->addWidget(m_explanation);
    // The caller's optional details widget is re-parented into the block, under the explanation.
    // It is shown and hidden with the block.
    if (details)
        detailsStack->addWidget(details);
    stack->addWidget(m_detailsBlock);

    auto *buttons = rowLayout(10);
    m_detailsButton = styledButton(detailsTitle(m_showDetails), ButtonStyle::bordered);
    m_detailsButton->setFont(systemFont(font(), 15));
    connect(m_detailsButton, &QPushButton::clicked, this, &SimpleRunningView::toggleDetails);
    buttons->addWidget(m_detailsButton);
    buttons->addStretch(1);
    m_cancelButton = styledButton(cancelTitle(m_inputs.isCancelling), ButtonStyle::destructive);
    m_cancelButton->setFont(systemFont(font(), 15));
    // Clicks do nothing while a cancel is in progress, on top of the button being disabled then.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_inputs.onCancel && !m_inputs.isCancelling)
            m_inputs.onCancel();
    });
    buttons->addWidget(m_cancelButton);
    stack->addLayout(buttons);

    rebuild();
}

void SimpleRunningView::setInputs(SimpleRunningInputs inputs)
{
    // This must be computed before the move, which replaces m_inputs. The fast path also needs a
    // live bar, and there is one only while the training step is active. Every other change
    // rebuilds.
    const bool onlyProgress = sameButProgress(inputs, m_inputs);
    m_inputs = std::move(inputs);
    if (onlyProgress && m_progress) {
        m_progress->setValue(m_inputs.progress.value_or(0));
        return;
    }
    rebuild();
}

// Only the details block and its button change; the step rows are not rebuilt.
void SimpleRunningView::toggleDetails()
{
    m_showDetails = !m_showDetails;
    refreshDetails();
    emit showDetailsChanged(m_showDetails);
}

void SimpleRunningView::rebuild()
{
    clearLayout(m_header);
    const QColor orange = Color::themeOrange();
    auto *titleRow = rowLayout(8);
    titleRow->addWidget(new Spinner(ControlSize::small, orange));
    titleRow->addWidget(textLabel(title(m_inputs.personName), systemFont(font(), 22, QFont::DemiBold), std::nullopt,
                                  TextFlow::wrapping),
                        1);
    m_header->addLayout(titleRow);
    m_header->addWidget(textLabel(m_inputs.subtitle, systemFont(font(), 15), secondaryColor(palette()),
                                  TextFlow::wrapping));

    // m_progress is cleared before the rows are built again because the old bar went with the old
    // rows. progressBlock sets it anew only when the training step is active.
    clearLayout(m_steps);
    m_progress = nullptr;
    for (const Step &step : steps())
        m_steps->addWidget(stepRow(step));

    // The title and enabled state follow isCancelling on every rebuild. The fast path in setInputs
    // skips this, but a change of isCancelling always rebuilds.
    m_cancelButton->setText(cancelTitle(m_inputs.isCancelling));
    m_cancelButton->setEnabled(!m_inputs.isCancelling);
    refreshDetails();
}

// The explanation is hidden, not just emptied, when no step is active, so it leaves no blank line
// in the block.
void SimpleRunningView::refreshDetails()
{
    m_detailsButton->setText(detailsTitle(m_showDetails));
    m_detailsBlock->setVisible(m_showDetails);
    const std::optional<QString> explanation = activeExplanation(m_inputs.currentStage);
    m_explanation->setText(explanation ? QStringLiteral("Was gerade passiert: ") + *explanation : QString());
    m_explanation->setVisible(explanation.has_value());
}

QWidget *SimpleRunningView::stepRow(const Step &step)
{
    const StageState state = stepState(step, m_inputs.currentStage);
    const QColor secondary = secondaryColor(palette());
    auto *row = new QWidget;
    row->setAccessibleName(step.title);
    QVBoxLayout *stack = plainStack(row, 10);

    // The regular spinner is wider than a symbol's 26 points; the column fits it, and the
    // title still starts 40 points in, where the lines under it do.
    auto *line = rowLayout(stepTextInset - stepIconWidth);
    auto *icon = new QWidget;
    // The active spinner's square is taller than the 26 points used for symbols, so the icon's
    // height follows the state.
    icon->setFixedSize(stepIconWidth, state == StageState::active ? Spinner::side(ControlSize::regular) : 26);
    auto *iconStack = new QVBoxLayout(icon);
    iconStack->setContentsMargins(0, 0, 0, 0);
    switch (state) {
    case StageState::done:
        iconStack->addWidget(symbolIcon(QStringLiteral("checkmark.circle.fill"), Color::systemGreen.resolved(this), 24),
                             0, Qt::AlignCenter);
        break;
    case StageState::active:
        iconStack->addWidget(new Spinner(ControlSize::regular, Color::themeOrange()), 0, Qt::AlignCenter);
        break;
    case StageState::todo:
        iconStack->addWidget(symbolIcon(QStringLiteral("circle"), labelColor(palette(), 0.3), 24), 0, Qt::AlignCenter);
        break;
    }
    line->addWidget(icon);
    const QFont titleFont = systemFont(font(), 18, state == StageState::active ? QFont::DemiBold : QFont::Normal);
    QList<TextRun> runs{{step.title, titleFont, state == StageState::todo ? std::optional<QColor>(secondary) : std::nullopt}};
    const QString epoch = epochText(step, state, m_inputs.epoch, m_inputs.epochIsMaximum);
    if (!epoch.isEmpty())
        runs.append({epoch, systemFont(font(), 15), secondary});
    QLabel *text = runsLabel(runs);
    // The epoch text is part of the accessible name, because it is drawn as a separate run in the
    // label.
    text->setAccessibleName(step.title + epoch);
    line->addWidget(text, 1);
    stack->addLayout(line);

    if (state == StageState::active) {
        // The training step shows the progress bar under its title; any other active step shows
        // its explanation. Both take at least 46 points.
        if (showsProgress(step))
            stack->addWidget(indented(progressBlock(), 46));
        else
            stack->addWidget(indented(textLabel(step.explanation, systemFont(font(), 15), secondary, TextFlow::wrapping), 46));
    }
    if (showsEndedEarly(step, state, m_inputs.endedEarly)) {
        QWidget *flag = symbolText(QStringLiteral("flag.checkered"), secondary, endedEarlyNote(), systemFont(font(), 15),
                                   secondary);
        stack->addWidget(indented(flag));
    }
    return row;
}

// Stores the new bar in m_progress, so setInputs can later change its value without a rebuild. A
// missing progress value shows an empty bar.
QWidget *SimpleRunningView::progressBlock()
{
    auto *block = new QWidget;
    QVBoxLayout *stack = plainStack(block, 8);
    m_progress = new LinearProgress(Color::themeOrange());
    m_progress->setFixedHeight(qRound(LinearProgress::barHeight * 1.6));
    m_progress->setValue(m_inputs.progress.value_or(0));
    stack->addWidget(m_progress);
    const QColor secondary = secondaryColor(palette());
    // A known remaining time becomes "Noch etwa …". Otherwise a small spinner and "Zeit wird
    // berechnet …" stand in its place, pushed left by a stretch.
    if (const std::optional<QString> line = remainingLine(m_inputs.remaining)) {
        stack->addWidget(textLabel(*line, systemFont(font(), 15), secondary, TextFlow::wrapping));
    } else {
        auto *waiting = rowLayout(8);
        waiting->addWidget(new Spinner(ControlSize::small));
        waiting->addWidget(textLabel(QStringLiteral("Zeit wird berechnet …"), systemFont(font(), 15), secondary));
        waiting->addStretch(1);
        stack->addLayout(waiting);
    }
    return block;
}

} // namespace Halvora
