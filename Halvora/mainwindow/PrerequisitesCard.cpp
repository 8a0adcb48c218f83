/*
 * Builds the prerequisites card from the setup manager. refresh() throws away the current face and
 * builds one of three: a summary, a checking progress line, or the full requirement and system
 * lists with an action bar. The choice comes from the widget-free rules in PrerequisitesContent.
 * The card rebuilds on any requirement status, running, readiness or pending-update change, while
 * each RequirementRow also restyles itself from its own requirement. Buttons only call the
 * matching Actions callback, and the setup log sits in a disclosure below the faces, updated on
 * its own signal.
 */
#include "PrerequisitesCard.h"

#include "CardBackground.h"
#include "MacOSUpdateNotice.h"
#include "environment/SetupManager.h"
#include "theme/SpinningOrImage.h"
#include "theme/SpinningSymbol.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/DisclosureGroup.h"
#include "widgets/LogView.h"
#include "widgets/PulseEffect.h"
#include "widgets/Spinner.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Halvora {

namespace {

// Width shared by the symbol in requirement and system rows, so the titles of both lists line up.
constexpr int symbolColumn = 20;

// The colour is resolved against this widget each time. The return after the switch only serves a
// value outside the enum and gives the plain text colour.
QColor toneColor(StatusTone tone, const QWidget *widget)
{
    switch (tone) {
    case StatusTone::secondary:
        return secondaryColor(widget->palette());
    case StatusTone::orange:
        return Color::systemOrange.resolved(widget);
    case StatusTone::green:
        return Color::systemGreen.resolved(widget);
    case StatusTone::red:
        return Color::systemRed.resolved(widget);
    }
    return widget->palette().color(QPalette::WindowText);
}

// Changes only the label's text colour and keeps the rest of its palette.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Title in medium weight over the detail in the caption style.
QVBoxLayout *titleAndDetail(QLabel *title, QLabel *detail)
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Centred beside a status that takes more lines.
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(detail);
    texts->addStretch(1);
    return texts;
}

// A hairline across a list card.
class Divider : public QWidget {
public:
    // One pixel tall; the layout decides the width.
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), separatorColor(palette())); }
};

// The action bar's faint ground.
class ActionBar : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor ground = quaternaryLabelColor(palette());
        // Fades the quaternary label colour to 35% of its own alpha, e.g. alpha 0.5 becomes 0.175.
        ground.setAlphaF(ground.alphaF() * 0.35);
        QPainter(this).fillRect(rect(), ground);
    }
};

// Wraps a layout in a widget with the given margins, so cards that take a widget can hold it.
QWidget *padded(QLayout *content, int horizontal, int top, int bottom)
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(horizontal, top, horizontal, bottom);
    stack->addLayout(content);
    return box;
}

// A secondary-coloured, wrapping caption. Its colour is read from `context`'s palette once, when
// the label is made.
QLabel *caption(const QString &text, const QWidget *context)
{
    QLabel *label = textLabel(text, TextStyle::caption, QFont::Normal, secondaryColor(context->palette()),
                              TextFlow::wrapping);
    return label;
}

} // namespace

// The symbol and status text start empty; the restyle() at the end fills them from the
// requirement's current status.
RequirementRow::RequirementRow(Requirement *requirement, QWidget *parent)
    : QWidget(parent),
      m_requirement(requirement),
      m_symbol(new SpinningOrImage(QString())),
      m_pulse(new PulseEffect(m_symbol)),
      m_title(textLabel(requirement->title(), TextStyle::body, QFont::Medium, std::nullopt, TextFlow::wrapping)),
      m_detail(textLabel(requirement->detail(), TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::wrapping)),
      m_status(textLabel(QString(), TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::line))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 9, 18, 9);
    row->setSpacing(12);
    // A fixed column, so titles start at the same x whatever symbol shows.
    m_symbol->setFixedWidth(symbolColumn);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addLayout(titleAndDetail(m_title, m_detail), 1);
    // A long failure message wraps rather than pushing the title out.
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Caps the status at 260 points; restyle() uses this cap as the upper bound of the minimum
    // width.
    m_status->setMaximumWidth(260);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    // The row follows status changes itself, in addition to the card's rebuilds.
    connect(requirement, &Requirement::statusChanged, this, &RequirementRow::restyle);
    restyle();
}

void RequirementRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Tone colours are resolved once per restyle, so a new palette needs a fresh restyle to take
    // effect.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void RequirementRow::restyle()
{
    // The requirement is held by QPointer; once it is gone, the row keeps its last look.
    if (!m_requirement)
        return;
    // Kept for look(), so the chosen look can be read back.
    m_look = statusLook(m_requirement->status());
    const QColor color = toneColor(m_look.tone, this);
    m_symbol->setSystemName(m_look.symbol);
    m_symbol->symbol()->setColor(color);
    m_pulse->setActive(m_look.pulses);
    m_status->setText(m_look.label);
    // Short labels on one line; only a long failure message wraps.
    m_status->setMinimumWidth(std::min(m_status->fontMetrics().horizontalAdvance(m_look.label) + 2,
                                       m_status->maximumWidth()));
    setTextColor(m_status, color);
    // The detail colour is set here too, because restyle() is what runs on a palette change.
    setTextColor(m_detail, secondaryColor(palette()));
}

// A static row: the icon colour is resolved once, here. Unlike RequirementRow, it has no
// palette-change handling.
SystemCheckRow::SystemCheckRow(const SystemCheck &check, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 9, 18, 9);
    row->setSpacing(12);
    const QString symbol =
        check.isOK ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
    QLabel *icon = symbolIcon(symbol, check.isOK ? Color::systemGreen.resolved(this) : Color::systemOrange.resolved(this));
    icon->setFixedWidth(symbolColumn);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(titleAndDetail(
                       textLabel(check.title, TextStyle::body, QFont::Medium, std::nullopt, TextFlow::wrapping),
                       caption(check.detail, this)),
                   1);
}

// Lays out the face area over the log disclosure, wires the setup manager's signals, then builds
// the first face and fills the log.
PrerequisitesCard::PrerequisitesCard(SetupManager *setup, Actions actions, QWidget *parent)
    : QWidget(parent),
      m_setup(setup),
      m_actions(std::move(actions)),
      m_faces(new QVBoxLayout),
      m_log(new LogView)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_faces->setContentsMargins(0, 0, 0, 0);
    m_faces->setSpacing(12);
    // m_faces holds whatever the current face is made of; refresh() clears and refills it.
    stack->addLayout(m_faces);

    auto *logBox = new QWidget;
    auto *logStack = new QVBoxLayout(logBox);
    logStack->setContentsMargins(0, 6, 0, 0);
    // Fixed height keeps the card from growing with the log.
    m_log->setFixedHeight(160);
    logStack->addWidget(m_log);
    m_logGroup = new DisclosureGroup(PrerequisitesTexts::logTitle, logBox);
    // The disclosure header takes the semibold caption font and the secondary colour through
    // ButtonText, both set once from the card's palette at construction.
    m_logGroup->header()->setFont(styledFont(font(), TextStyle::caption, QFont::DemiBold));
    QPalette headerPalette = m_logGroup->header()->palette();
    headerPalette.setColor(QPalette::ButtonText, secondaryColor(palette()));
    m_logGroup->header()->setPalette(headerPalette);
    // Starts from m_showSetupLog, which defaults to true.
    m_logGroup->setExpanded(m_showSetupLog);
    // A user toggle records the new state and passes it on to the window when a callback is set.
    connect(m_logGroup, &DisclosureGroup::expandedChanged, this, [this](bool expanded) {
        m_showSetupLog = expanded;
        if (m_actions.setShowSetupLog)
            m_actions.setShowSetupLog(expanded);
    });
    stack->addWidget(m_logGroup);

    // Without a setup manager nothing is wired; refresh() then leaves the face area empty and
    // updateLog() hides the log.
    if (setup) {
        // Only the requirements present at construction are connected.
        for (Requirement *requirement : setup->requirements())
            connect(requirement, &Requirement::statusChanged, this, &PrerequisitesCard::refresh);
        connect(setup, &SetupManager::isRunningChanged, this, &PrerequisitesCard::refresh);
        connect(setup, &SetupManager::allReadyChanged, this, &PrerequisitesCard::refresh);
        connect(setup, &SetupManager::pendingMacOSUpdateChanged, this, &PrerequisitesCard::refresh);
        connect(setup, &SetupManager::logChanged, this, &PrerequisitesCard::updateLog);
    }
    // Builds the first face and fills the log, since no signal has fired yet.
    refresh();
    updateLog();
}

void PrerequisitesCard::setShowRequirementDetails(bool on)
{
    // Rebuilds only on a real change.
    if (on == m_showRequirementDetails)
        return;
    m_showRequirementDetails = on;
    refresh();
}

void PrerequisitesCard::setShowSetupLog(bool on)
{
    // No early return: it always sets the disclosure, which keeps the disclosure and the flag in
    // step.
    m_showSetupLog = on;
    m_logGroup->setExpanded(on);
}

void PrerequisitesCard::setSystemChecks(const QList<SystemCheck> &checks)
{
    // An equal list skips the rebuild; QList compares the checks one by one.
    if (checks == m_systemChecks)
        return;
    m_systemChecks = checks;
    refresh();
}

QList<RequirementRow *> PrerequisitesCard::rows() const
{
    QList<RequirementRow *> rows;
    // Searches all descendants and keeps only rows visible relative to the card, so only the rows
    // of the face on show are returned. There are none while the summary or checking face shows.
    for (RequirementRow *row : findChildren<RequirementRow *>()) {
        if (row->isVisibleTo(this))
            rows.append(row);
    }
    return rows;
}

void PrerequisitesCard::refresh()
{
    // Each refresh discards the previous face, so pointers into an earlier face, such as rows,
    // should not be held across a refresh.
    clearLayout(m_faces);
    // With no setup manager, m_face keeps its previous value.
    if (!m_setup)
        return;
    QList<RequirementStatus> statuses;
    for (const Requirement *requirement : m_setup->requirements())
        statuses.append(requirement->status());
    // For example, details hidden, not running, statuses [ready, checking] gives true; one missing
    // item gives false.
    const bool checking = isCheckingPrerequisites(m_showRequirementDetails, m_setup->isRunning(), statuses);
    // All ready with details hidden yields the summary even while checking; otherwise `checking`
    // picks the progress face over the full one.
    m_face = prerequisitesFace(m_setup->allReady(), m_showRequirementDetails, checking);
    switch (m_face) {
    case PrerequisitesFace::summary:
        m_faces->addWidget(buildSummary());
        return;
    case PrerequisitesFace::checking:
        m_faces->addWidget(buildChecking());
        return;
    case PrerequisitesFace::full:
        break;
    }
    const auto pending = m_setup->pendingMacOSUpdate();
    // showsUpdateNotice requires a value, so *pending below is only reached when an update is
    // pending.
    if (showsUpdateNotice(pending, m_setup->allReady(), m_setup->isRunning()))
        m_faces->addWidget(new MacOSUpdateNotice(*pending, m_actions.openSoftwareUpdate));
    m_faces->addWidget(buildRequirementList());
    if (!m_systemChecks.isEmpty())
        m_faces->addWidget(buildSystemList());
}

QWidget *PrerequisitesCard::buildSummary()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // The icon's side equals the line height of the title3 style in the card's font.
    const int side = QFontMetrics(styledFont(font(), TextStyle::title3)).height();
    row->addWidget(symbolIcon(QStringLiteral("checkmark.circle.fill"), Color::systemGreen.resolved(this), side));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(textLabel(PrerequisitesTexts::readyTitle, TextStyle::body, QFont::DemiBold, std::nullopt,
                               TextFlow::wrapping));
    // The summary shows only when all are ready, so the requirement count serves as both ready and
    // total.
    texts->addWidget(caption(prerequisitesSummaryText(int(m_setup->requirements().size()), m_systemChecks), this));
    row->addLayout(texts, 1);
    QPushButton *details = styledButton(PrerequisitesTexts::detailsButton, ButtonStyle::bordered);
    // Only asks the window; the card's own flag changes through setShowRequirementDetails.
    connect(details, &QPushButton::clicked, this, [this] {
        if (m_actions.setShowRequirementDetails)
            m_actions.setShowRequirementDetails(true);
    });
    row->addWidget(details);
    return cardBackground(padded(row, 18, 12, 12));
}

QWidget *PrerequisitesCard::buildChecking()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *spinner = new Spinner(ControlSize::small);
    auto *spinnerFrame = new QWidget;
    // The small spinner is centred in a fixed 22-point frame.
    spinnerFrame->setFixedWidth(22);
    auto *centre = new QHBoxLayout(spinnerFrame);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    row->addWidget(spinnerFrame);
    QList<RequirementFacts> facts;
    for (const Requirement *requirement : m_setup->requirements())
        facts.append({requirement->title(), requirement->status()});
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(textLabel(PrerequisitesTexts::checkingTitle, TextStyle::body, QFont::DemiBold, std::nullopt,
                               TextFlow::wrapping));
    // Names the first item being checked, else the first unknown one; with neither, the caption is
    // empty.
    texts->addWidget(caption(checkingDetailText(facts), this));
    row->addLayout(texts, 1);
    return cardBackground(padded(row, 18, 12, 12));
}

QWidget *PrerequisitesCard::buildRequirementList()
{
    auto *list = new QWidget;
    auto *stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->addWidget(textLabel(PrerequisitesTexts::listTitle, TextStyle::headline, QFont::Normal, std::nullopt,
                                TextFlow::line));
    header->addStretch(1);
    QList<RequirementStatus> statuses;
    for (const Requirement *requirement : m_setup->requirements())
        statuses.append(requirement->status());
    // For example, 4 of 6 ready gives „4 von 6 bereit“.
    QLabel *count = caption(readyOfTotalText(readyRequirementCount(statuses), int(statuses.size())), this);
    // The count stays on one line, unlike a caption's default wrapping.
    count->setWordWrap(false);
    header->addWidget(count);
    stack->addWidget(padded(header, 18, 14, 8));
    for (Requirement *requirement : m_setup->requirements()) {
        // A divider goes above each row, and a final one sits above the action bar, so n
        // requirements give n+1 dividers.
        stack->addWidget(new Divider);
        stack->addWidget(new RequirementRow(requirement));
    }
    stack->addWidget(new Divider);
    stack->addWidget(buildActionBar());
    return cardBackground(list);
}

QWidget *PrerequisitesCard::buildActionBar()
{
    // For example, while running: reset, recheck and install are disabled and the wait note shows.
    // Once all is ready, collapse takes install's place.
    const RequirementActions shown = requirementActions(m_setup->allReady(), m_setup->isRunning());
    auto *bar = new ActionBar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(10);

    QPushButton *reset = styledButton(PrerequisitesTexts::resetButton, ButtonStyle::destructive);
    setButtonSymbol(reset, QStringLiteral("trash"));
    reset->setEnabled(shown.resetEnabled);
    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_actions.askReset)
            m_actions.askReset();
    });
    row->addWidget(reset);
    row->addStretch(1);
    // Only while setup runs, in which case reset and recheck are disabled.
    if (shown.showsWaitNote) {
        row->addWidget(new Spinner(ControlSize::small));
        QLabel *note = caption(PrerequisitesTexts::waitNote, this);
        // Caps the note at two lines: twice the line spacing plus 1, e.g. 17-point spacing gives
        // 35.
        note->setMaximumHeight(2 * note->fontMetrics().lineSpacing() + 1);
        row->addWidget(note, 1);
    }
    QPushButton *recheck = styledButton(PrerequisitesTexts::recheckButton, ButtonStyle::bordered);
    setButtonSymbol(recheck, QStringLiteral("arrow.clockwise"));
    recheck->setEnabled(shown.recheckEnabled);
    connect(recheck, &QPushButton::clicked, this, [this] {
        if (m_actions.recheck)
            m_actions.recheck();
    });
    row->addWidget(recheck);
    // Collapse and install never show together: one needs allReady, the other its opposite.
    if (shown.showsCollapse) {
        QPushButton *collapse = styledButton(PrerequisitesTexts::collapseButton, ButtonStyle::bordered);
        connect(collapse, &QPushButton::clicked, this, [this] {
            if (m_actions.setShowRequirementDetails)
                m_actions.setShowRequirementDetails(false);
        });
        row->addWidget(collapse);
    }
    if (shown.showsInstall) {
        QPushButton *install = styledButton(PrerequisitesTexts::installButton, ButtonStyle::prominent,
                                            Color::accent.resolved(this));
        setButtonSymbol(install, QStringLiteral("arrow.down.circle"));
        // Shown when something is missing, but clickable only while nothing runs.
        install->setEnabled(shown.installEnabled);
        connect(install, &QPushButton::clicked, this, [this] {
            if (m_actions.startInstall)
                m_actions.startInstall();
        });
        row->addWidget(install);
    }
    return bar;
}

QWidget *PrerequisitesCard::buildSystemList()
{
    auto *list = new QWidget;
    auto *stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->addWidget(textLabel(PrerequisitesTexts::systemTitle, TextStyle::headline, QFont::Normal, std::nullopt,
                                TextFlow::line));
    header->addStretch(1);
    stack->addWidget(padded(header, 18, 14, 8));
    // as_const keeps the range-for from detaching the shared list.
    for (const SystemCheck &check : std::as_const(m_systemChecks)) {
        stack->addWidget(new Divider);
        stack->addWidget(new SystemCheckRow(check));
    }
    // No action bar here: the system findings are only shown.
    return cardBackground(list);
}

void PrerequisitesCard::updateLog()
{
    // An empty log shows no disclosure at all.
    m_logGroup->setVisible(m_setup && !m_setup->log().isEmpty());
    // With no setup manager the view is emptied and, above, the disclosure hidden.
    if (m_setup)
        m_log->setText(m_setup->growingLog());
    else
        m_log->setText(QString());
}

} // namespace Halvora
