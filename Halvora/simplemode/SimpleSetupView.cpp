/*
 * Builds the setup wizard's screen from a SimpleSetup::Values: a step header and then the
 * preparation, folder or closing page, chosen by the value's step. Every change to the values, the
 * details toggle or the palette throws the current page away and builds a new one, because
 * colours, texts and enabled states are all read at build time. The SimpleSetup helper functions
 * (installBlock, folderRow, peopleBlock and others) decide which case a block shows; this file
 * only turns each decision into widgets. The log and the extra folder content are made once by
 * their makers and moved from page to page. Each control calls its Actions entry only when that
 * entry is set.
 */
#include "SimpleSetupView.h"

#include "RunsLabel.h"
#include "SetupFolderContent.h"
#include "SetupWizardContent.h"
#include "SimplePageColumn.h"
#include "mainwindow/MacOSUpdateNotice.h"
#include "sharedfolder/views/FolderSearchButtons.h"
#include "theme/SpinningSymbol.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/ElidedText.h"
#include "widgets/LinearProgress.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

using namespace SimpleSetup;

namespace {

// The number of a step that is not yet done, in a thin circle.
class StepNumber : public QWidget {
public:
    // The number is also the accessible name, because the painted digit is not text a screen
    // reader can find.
    StepNumber(const QString &number, const QFont &font, const QColor &circle, const QColor &text)
        : m_number(number), m_font(font), m_circle(circle), m_text(text)
    {
        // 18 by 18, the same size as the check symbol that stands in for a finished step, so the
        // header does not shift when a step is done.
        setFixedSize(18, 18);
        setAccessibleName(number);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_circle, 1.2));
        // Inset by half the 1.2 pen width, so the whole stroke falls inside the widget and is not
        // clipped at its edges.
        painter.drawEllipse(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6));
        painter.setFont(m_font);
        painter.setPen(m_text);
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
    QFont m_font;
    QColor m_circle;
    QColor m_text;
};

// A hairline of flexible width between the step names.
class StepLine : public QWidget {
public:
    StepLine()
    {
        setFixedHeight(1);
        setMinimumWidth(12);
        // Expanding horizontally, and added to the header with stretch 1, so all the lines share
        // out the width left over by the step names.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // The colour is read from the palette at paint time, so the line follows a theme change
    // without a rebuild.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), separatorColor(palette())); }
};

// A row that is clickable over its whole rectangle.
class ChoiceRow : public QWidget {
public:
    explicit ChoiceRow(std::function<void()> action) : m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Fires only for a left-button release inside the row, so pressing and then dragging off
        // the row cancels the choice; an empty action is ignored.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

// m_base keeps the font the view had when it was constructed; every page font is derived from it
// by systemFont.
SimpleSetupView::SimpleSetupView(Values values, Actions actions, ContentMaker log, ContentMaker folderExtra,
                                 QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_actions(std::move(actions)), m_base(font()),
      m_column(new SimplePageColumn)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_column);
    m_column->column()->setFont(systemFont(m_base, 18));
    // Each maker is called once. The widget it returns belongs to the view and stays hidden until
    // a page puts it in its layout. An empty maker leaves the pointer null and its block is simply
    // not shown.
    if (log) {
        m_log = log();
        m_log->setParent(this);
        m_log->hide();
    }
    if (folderExtra) {
        m_folderExtra = folderExtra();
        m_folderExtra->setParent(this);
        m_folderExtra->hide();
    }
    // Builds the first page, so the view is complete as soon as construction returns.
    rebuild();
}

SimpleSetupView::~SimpleSetupView() = default;

void SimpleSetupView::setValues(Values values)
{
    // Equal values skip the rebuild, so sending the same state again does not recreate the page
    // and restart its spinners. The folder search is compared by pointer only.
    if (values == m_values)
        return;
    m_values = std::move(values);
    rebuild();
}

void SimpleSetupView::setShowDetails(bool on)
{
    if (on == m_showDetails)
        return;
    m_showDetails = on;
    rebuild();
    emit showDetailsChanged(on);
}

QPushButton *SimpleSetupView::button(const QString &text) const
{
    // Looks only inside the current page, by the button's displayed text, and returns the first
    // match. A back label shortened to fit will not match its full text.
    if (!m_page)
        return nullptr;
    for (QPushButton *button : m_page->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void SimpleSetupView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The palette is resolved into fixed colours when the page is built, so a new palette needs a
    // new page. Palette changes that arrive while rebuild is running are skipped, so building a
    // page cannot set off another rebuild.
    if (event->type() == QEvent::PaletteChange && !m_rebuilding)
        rebuild();
}

void SimpleSetupView::rebuild()
{
    m_rebuilding = true;
    // The kept contents leave the old page before it goes.
    for (QWidget *kept : {m_log.data(), m_folderExtra.data()}) {
        if (kept) {
            kept->hide();
            // Moved back to the view first, so deleting the old page below does not delete the
            // kept widgets along with it.
            kept->setParent(this);
        }
    }
    QVBoxLayout *stack = m_column->stack();
    // Removes every item from the column's stack. deleteLater is used because rebuild can run from
    // a click on a button of that very page, such as the details toggle.
    while (QLayoutItem *item = stack->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_page = new QWidget;
    auto *pageStack = new QVBoxLayout(m_page);
    pageStack->setContentsMargins(0, 0, 0, 0);
    pageStack->setSpacing(SimplePageColumn::spacing);
    // The step header sits above every page's content.
    pageStack->addWidget(stepHeader());
    switch (m_values.step) {
    case Step::prepare:
        pageStack->addWidget(preparePage());
        break;
    case Step::folder:
        pageStack->addWidget(folderPage());
        break;
    case Step::done:
        pageStack->addWidget(donePage());
        break;
    }
    stack->addWidget(m_page);
    // At once, not on the layout's queued show: the page is rebuilt on every step of an install.
    m_page->show();
    // From here on, palette changes rebuild the page again.
    m_rebuilding = false;
}

QWidget *SimpleSetupView::stepHeader() const
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("stepHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = secondaryColor(palette());
    // Each step name gets its mark and name; a stretching line is placed between each pair, so n
    // names get n − 1 lines.
    for (int i = 0; i < WizardTexts::stepNames.size(); ++i) {
        // stepMark decides whether the step shows a check or a number, how opaque the circle is,
        // whether the name is bold and whether it is drawn in the secondary colour.
        const StepMark mark = stepMark(i, m_values.step);
        auto *item = new QWidget;
        auto *itemRow = new QHBoxLayout(item);
        itemRow->setContentsMargins(0, 0, 0, 0);
        itemRow->setSpacing(6);
        if (mark.checked) {
            itemRow->addWidget(symbolIcon(QStringLiteral("checkmark.circle.fill"), Color::systemGreen.resolved(this), 18));
        } else {
            itemRow->addWidget(new StepNumber(mark.number, systemFont(m_base, 12, QFont::DemiBold),
                                              withOpacity(secondary, mark.circleOpacity),
                                              mark.nameSecondary ? secondary : primary));
        }
        QLabel *name = textLabel(WizardTexts::stepNames[i],
                                 systemFont(m_base, 15, mark.current ? QFont::DemiBold : QFont::Normal),
                                 mark.nameSecondary ? secondary : primary);
        itemRow->addWidget(name);
        row->addWidget(item);
        if (i + 1 < WizardTexts::stepNames.size())
            row->addWidget(new StepLine, 1);
    }
    return header;
}

QWidget *SimpleSetupView::section(const QString &title, const QList<QWidget *> &rows) const
{
    // Title at 18 points, semibold, with the rows below it 4 pixels apart.
    QList<QWidget *> widgets{textLabel(title, systemFont(m_base, 18, QFont::DemiBold))};
    widgets.append(rows);
    return stackOf(widgets, 4);
}

QWidget *SimpleSetupView::statusRow(const QString &symbol, const QColor &color, bool spinning, const QString &title,
                                    const std::optional<QString> &detail) const
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    const QFont titleFont = systemFont(m_base, 15);
    // The symbol is sized to the title font: for a font height of 19, the symbol is 17 pixels.
    const int side = QFontMetrics(titleFont).height() - 2;
    QWidget *icon = nullptr;
    if (spinning) {
        auto *spinner = new SpinningSymbol(symbol);
        spinner->setSymbolSize(side);
        spinner->setColor(color);
        icon = spinner;
    } else {
        icon = symbolIcon(symbol, color, side);
    }
    auto *iconFrame = new QWidget;
    // A fixed 22-pixel column with the icon pinned to the top, so icons line up across rows and
    // stay beside the first line of a wrapped title.
    iconFrame->setFixedWidth(22);
    auto *iconLayout = new QVBoxLayout(iconFrame);
    iconLayout->setContentsMargins(0, 1, 0, 0);
    iconLayout->addWidget(icon, 0, Qt::AlignHCenter | Qt::AlignTop);
    iconLayout->addStretch(1);
    layout->addWidget(iconFrame);

    QLabel *titleLabel = textLabel(title, titleFont, std::nullopt, TextFlow::wrapping);
    // With no detail, a single space is shown instead, and the minimum height of 16 holds the
    // line, so a row does not grow when a detail appears later.
    QLabel *detailLabel = textLabel(detail.value_or(QStringLiteral(" ")), systemFont(m_base, 13),
                                    secondaryColor(palette()), TextFlow::wrapping);
    detailLabel->setMinimumHeight(16);
    detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(stackOf({titleLabel, detailLabel}, 0), 1);
    return row;
}

QPushButton *SimpleSetupView::wideButton(const QString &text, const std::function<void()> &action) const
{
    QPushButton *button = styledButton(text, ButtonStyle::prominent, Color::themeOrange(), ControlSize::large);
    button->setFont(systemFont(m_base, 20, QFont::DemiBold));
    // Appended to the style sheet that styledButton set, so its own rules stay and only the
    // vertical padding is added.
    button->setStyleSheet(button->styleSheet() + QStringLiteral("QPushButton { padding-top: 12px; padding-bottom: 12px; }"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The action is copied into the lambda; an empty one makes the click do nothing.
    connect(button, &QPushButton::clicked, this, [action] {
        if (action)
            action();
    });
    return button;
}

// --- Preparation page ---

QWidget *SimpleSetupView::preparePage()
{
    // Blocks from top to bottom: title and intro, optional update notice, optional hardware
    // checks, toolchain items, install block, optional log, and the footer with the details
    // toggle.
    const QColor secondary = secondaryColor(palette());
    QList<QWidget *> blocks;
    blocks.append(stackOf({textLabel(prepareTitle(m_values.isChecking), systemFont(m_base, 22, QFont::DemiBold),
                                    std::nullopt, TextFlow::wrapping),
                          textLabel(WizardTexts::prepareIntro, systemFont(m_base, 15), secondary, TextFlow::wrapping)},
                         6));
    if (showsUpdateNotice(m_values)) {
        // The notice dereferences macOSUpdate, so it relies on showsUpdateNotice answering true
        // only when that value is set.
        auto *notice = new MacOSUpdateNotice(*m_values.macOSUpdate, m_actions.onOpenSoftwareUpdate);
        notice->setFont(systemFont(m_base, 18));
        blocks.append(notice);
    }
    if (showsChecks(m_values)) {
        QList<QWidget *> rows;
        for (const CheckRow &check : m_values.checks) {
            const RowLook look = checkLook(check);
            // Checks use only two colours: green for a green tone and orange for anything else.
            const QColor color = look.tone == Tone::green ? Color::systemGreen.resolved(this)
                                                          : Color::systemOrange.resolved(this);
            rows.append(statusRow(look.symbol, color, look.spinning, check.title, look.detail));
        }
        blocks.append(section(WizardTexts::macSection, rows));
    }
    QList<QWidget *> items;
    for (const Item &item : m_values.items) {
        // itemLook takes both the item's state and whether an install is running; the secondary
        // tone keeps the default colour set above.
        const RowLook look = itemLook(item.state, m_values.isInstalling);
        QColor color = secondary;
        switch (look.tone) {
        case Tone::green:
            color = Color::systemGreen.resolved(this);
            break;
        case Tone::orange:
            color = Color::systemOrange.resolved(this);
            break;
        case Tone::red:
            color = Color::systemRed.resolved(this);
            break;
        case Tone::themeOrange:
            color = Color::themeOrange();
            break;
        case Tone::secondary:
            break;
        }
        // The look's opacity is applied on top of the tone colour.
        items.append(statusRow(look.symbol, withOpacity(color, look.opacity), look.spinning, item.title, look.detail));
    }
    blocks.append(section(WizardTexts::itemsSection, items));
    if (QWidget *install = installBlock())
        blocks.append(install);
    // The log is added only while details are shown. It must be shown here explicitly, because
    // rebuild hid it.
    if (m_showDetails && m_log) {
        blocks.append(m_log);
        m_log->show();
    }
    auto *footer = new QWidget;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(8);
    QPushButton *details = styledButton(detailsButtonTitle(m_showDetails), ButtonStyle::bordered);
    details->setFont(systemFont(m_base, 15));
    // The toggle rebuilds the page, which deletes this very button later; that is why the old page
    // is removed with deleteLater.
    connect(details, &QPushButton::clicked, this, [this] { setShowDetails(!m_showDetails); });
    footerRow->addWidget(details);
    footerRow->addStretch(1);
    blocks.append(footer);
    return stackOf(blocks, SimplePageColumn::spacing);
}

QWidget *SimpleSetupView::installBlock() const
{
    // The helper picks one of three outcomes from the installing and checking flags: nothing, a
    // progress bar with the current step, or the install button.
    switch (SimpleSetup::installBlock(m_values.isInstalling, m_values.isChecking)) {
    case InstallBlock::nothing:
        return nullptr;
    case InstallBlock::progress: {
        const Progress progress = installProgress(m_values.items);
        auto *bar = new LinearProgress(Color::themeOrange());
        bar->setObjectName(QStringLiteral("installProgress"));
        // The share of items done: 2 of 5 gives 0.4.
        bar->setValue(double(progress.value) / progress.total);
        // The bar drawn a little taller than the kit's own.
        bar->setFixedHeight(LinearProgress::barHeight * 8 / 5);
        QLabel *text = textLabel(installStepText(m_values.items), systemFont(m_base, 14), secondaryColor(palette()),
                                 TextFlow::wrapping);
        text->setObjectName(QStringLiteral("installStep"));
        QWidget *block = stackOf({bar, text}, 6);
        // A minimum height of 50, with a trailing stretch that keeps the bar and text at the top
        // of the block.
        block->setMinimumHeight(50);
        static_cast<QVBoxLayout *>(block->layout())->addStretch(1);
        return block;
    }
    case InstallBlock::button: {
        QList<QWidget *> widgets;
        // The red failure line is added only when failureLine finds one, and it goes above the
        // install button.
        if (const std::optional<QString> failure = failureLine(m_values.items)) {
            const QColor red = Color::systemRed.resolved(this);
            QWidget *line =
                symbolText(QStringLiteral("exclamationmark.triangle.fill"), red, *failure, systemFont(m_base, 15), red);
            line->setObjectName(QStringLiteral("failureLine"));
            widgets.append(line);
        }
        widgets.append(wideButton(installButtonTitle(m_values.items), m_actions.onInstall));
        return stackOf(widgets, SimplePageColumn::spacing);
    }
    }
    return nullptr;
}

// --- Folder page ---

QWidget *SimpleSetupView::folderPage()
{
    // Blocks from top to bottom: title and text, folder row, optional AirDrop block, optional
    // note, the kept extra content, optional people block, and the footer with Back and Next.
    const QColor secondary = secondaryColor(palette());
    QList<QWidget *> blocks;
    blocks.append(stackOf({textLabel(folderPageTitle(m_values), systemFont(m_base, 22, QFont::DemiBold), std::nullopt,
                                    TextFlow::wrapping),
                          textLabel(folderPageText(m_values), systemFont(m_base, 15), secondary, TextFlow::wrapping)},
                         6));
    blocks.append(folderRow());
    if (QWidget *airDrop = airDropBlock())
        blocks.append(airDrop);
    if (m_values.folderNote) {
        QWidget *note = symbolText(QStringLiteral("info.circle"), secondary, *m_values.folderNote, systemFont(m_base, 14),
                                   secondary);
        note->setObjectName(QStringLiteral("folderNote"));
        blocks.append(note);
    }
    // Whenever it exists, the kept extra content is shown on the folder page; rebuild hid it.
    if (m_folderExtra) {
        blocks.append(m_folderExtra);
        m_folderExtra->show();
    }
    if (QWidget *people = peopleBlock())
        blocks.append(people);

    auto *footer = new QWidget;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(16);
    if (m_values.backLabel) {
        QPushButton *back = styledButton(*m_values.backLabel, ButtonStyle::link, Color::accent.resolved(this));
        back->setFont(systemFont(m_base, 15));
        // The label names a person: a long name gives way in its middle, whole in the tooltip.
        const QFontMetrics metrics = back->fontMetrics();
        // Elided to the width that shortenedPieceWidth gives, cutting from the middle of the
        // label.
        back->setText(metrics.elidedText(*m_values.backLabel, Qt::ElideMiddle, shortenedPieceWidth(metrics)));
        // A tooltip is set only when the label was actually shortened.
        if (back->text() != *m_values.backLabel)
            setPlainToolTip(back, *m_values.backLabel);
        const int side = back->fontMetrics().height() - 4;
        back->setIcon(QIcon(symbolImage(QStringLiteral("chevron.left"), Color::accent.resolved(this), side,
                                        back->devicePixelRatioF())));
        back->setIconSize(QSize(side, side));
        connect(back, &QPushButton::clicked, this, [this] {
            if (m_actions.onBack)
                m_actions.onBack();
        });
        footerRow->addWidget(back);
    }
    footerRow->addStretch(1);
    QPushButton *next = styledButton(FolderTexts::next, ButtonStyle::prominent, Color::themeOrange());
    next->setFont(systemFont(m_base, 15));
    // Next stays visible but is disabled until canGoOn accepts the values.
    next->setEnabled(canGoOn(m_values));
    connect(next, &QPushButton::clicked, this, [this] {
        if (m_actions.onFolderNext)
            m_actions.onFolderNext();
    });
    footerRow->addWidget(next);
    blocks.append(footer);
    return stackOf(blocks, SimplePageColumn::spacing);
}

QWidget *SimpleSetupView::folderRow() const
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("folderRow"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QColor secondary = secondaryColor(palette());
    // One choose action is shared by every layout's button, so each of them calls onChooseFolder.
    auto choose = [this] {
        if (m_actions.onChooseFolder)
            m_actions.onChooseFolder();
    };
    // Three layouts: the chosen path with a button to pick another, a prompt to pick the first
    // folder, or the automatic search's buttons.
    switch (SimpleSetup::folderRow(m_values)) {
    case FolderRow::path: {
        auto *field = new RoundedBox(8, [](const QWidget *widget) { return quaternaryLabelColor(widget->palette()); },
                                     0.15);
        field->stack()->setContentsMargins(12, 8, 12, 8);
        QLabel *path = textLabel(*m_values.folderPath, systemFont(m_base, 13, QFont::Normal, FontDesign::monospaced),
                                 secondary, TextFlow::elided);
        // Any width will do: the path gives way in the middle.
        path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        path->setObjectName(QStringLiteral("folderPath"));
        setPlainToolTip(path, *m_values.folderPath);
        field->stack()->addWidget(path);
        row->addWidget(field, 1);
        QPushButton *other = styledButton(FolderTexts::chooseOther, ButtonStyle::bordered);
        other->setFont(systemFont(m_base, 15));
        connect(other, &QPushButton::clicked, this, choose);
        row->addWidget(other);
        break;
    }
    case FolderRow::chooseFirst: {
        row->addWidget(textLabel(FolderTexts::noFolderYet, systemFont(m_base, 15), secondary, TextFlow::wrapping), 1);
        QPushButton *first = styledButton(FolderTexts::chooseFirst, ButtonStyle::prominent, Color::themeOrange());
        first->setFont(systemFont(m_base, 15));
        connect(first, &QPushButton::clicked, this, choose);
        row->addWidget(first);
        break;
    }
    case FolderRow::search: {
        // The search is passed by pointer; this view does not own it.
        auto *buttons = new FolderSearchButtons(m_values.folderSearch, choose, Color::themeOrange(), {});
        buttons->setFont(systemFont(m_base, 15));
        row->addWidget(buttons, 1);
        break;
    }
    }
    return box;
}

QWidget *SimpleSetupView::airDropBlock() const
{
    const QFont font = systemFont(m_base, 14);
    // Three outcomes: no block, a blue confirmation that AirDrop is active, or a link offering it.
    switch (SimpleSetup::airDropBlock(m_values)) {
    case AirDropBlock::none:
        return nullptr;
    case AirDropBlock::active: {
        const QColor blue = Color::themeBlue.resolved(this);
        return symbolText(QStringLiteral("checkmark.circle.fill"), blue, FolderTexts::airDropActive, font, blue);
    }
    case AirDropBlock::offer: {
        QPushButton *offer = styledButton(FolderTexts::airDropOffer, ButtonStyle::link, Color::accent.resolved(this));
        offer->setFont(font);
        // Taking the AirDrop offer calls onNoFolder.
        connect(offer, &QPushButton::clicked, this, [this] {
            if (m_actions.onNoFolder)
                m_actions.onNoFolder();
        });
        auto *box = stackOf({offer, textLabel(FolderTexts::airDropExplain, font, secondaryColor(palette()),
                                             TextFlow::wrapping)},
                           6);
        // Aligned left, so the link button keeps its natural width instead of spanning the whole
        // column.
        static_cast<QVBoxLayout *>(box->layout())->setAlignment(offer, Qt::AlignLeft);
        return box;
    }
    }
    return nullptr;
}

QWidget *SimpleSetupView::peopleBlock() const
{
    // Three outcomes: nothing, the section of found people, or a rescan button with an optional
    // hint that nothing has arrived yet.
    switch (SimpleSetup::peopleBlock(m_values)) {
    case PeopleBlock::none:
        return nullptr;
    case PeopleBlock::found: {
        QList<QWidget *> rows;
        // Decided once for the whole list, so every row is drawn the same way.
        const bool single = personRows(m_values.people) == PersonRows::single;
        for (const Person &person : m_values.people)
            rows.append(personRow(person, single));
        QWidget *found = section(FolderTexts::foundSection, rows);
        found->setObjectName(QStringLiteral("foundSection"));
        return found;
    }
    case PeopleBlock::rescan: {
        QList<QWidget *> widgets;
        if (showsArrivalHint(m_values)) {
            const QColor secondary = secondaryColor(palette());
            widgets.append(symbolText(QStringLiteral("magnifyingglass"), secondary, FolderTexts::nothingArrived,
                                      systemFont(m_base, 15), secondary));
        }
        QPushButton *rescan = styledButton(FolderTexts::rescan, ButtonStyle::bordered);
        rescan->setFont(systemFont(m_base, 15));
        connect(rescan, &QPushButton::clicked, this, [this] {
            if (m_actions.onRescan)
                m_actions.onRescan();
        });
        widgets.append(rescan);
        auto *box = stackOf(widgets, 8);
        // Aligned left, so the rescan button keeps its natural width.
        static_cast<QVBoxLayout *>(box->layout())->setAlignment(rescan, Qt::AlignLeft);
        return box;
    }
    }
    return nullptr;
}

// A found person: a green check for the only one, else a choice among several, the whole
// row clickable.
QWidget *SimpleSetupView::personRow(const Person &person, bool single) const
{
    const QColor secondary = secondaryColor(palette());
    const QString key = person.key;
    // A single person is a plain row that does nothing on click; with several, each row is a
    // ChoiceRow. The key is captured by value because the Person reference does not outlive this
    // build.
    QWidget *row = single ? new QWidget : new ChoiceRow([this, key] {
        if (m_actions.onSelectPerson)
            m_actions.onSelectPerson(key);
    });
    // The object name "person:" plus the key lets each row be found by its key.
    row->setObjectName(QStringLiteral("person:") + person.key);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    const QFont nameFont = single ? systemFont(m_base, 18, QFont::DemiBold) : systemFont(m_base, 18);
    const int side = QFontMetrics(nameFont).height() - 4;
    QString symbol = QStringLiteral("checkmark.circle.fill");
    QColor color = Color::systemGreen.resolved(this);
    if (!single) {
        // Among several people, a filled ring in theme blue marks the selected one and an empty
        // secondary circle marks the others.
        symbol = person.selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
        color = person.selected ? Color::themeBlue.resolved(this) : secondary;
    }
    QLabel *icon = symbolIcon(symbol, color, side);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel *name = textLabel(person.name, nameFont, std::nullopt, TextFlow::wrapping);
    QLabel *detail = textLabel(person.detail, systemFont(m_base, 13), secondary, TextFlow::wrapping);
    layout->addWidget(stackOf({name, detail}, 0), 1);
    // Runs after all children are added, because findChildren sees only the widgets already under
    // the row, nested labels included.
    if (!single) {
        // Clicks on the texts and the symbol belong to the row.
        for (QWidget *child : row->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return row;
}

// --- Closing page ---

QWidget *SimpleSetupView::donePage() const
{
    // A green check beside the title, the closing text below, then the wide button.
    const QFont titleFont = systemFont(m_base, 22, QFont::DemiBold);
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    const int side = QFontMetrics(titleFont).height() - 4;
    titleRow->addWidget(symbolIcon(QStringLiteral("checkmark.circle.fill"), Color::systemGreen.resolved(this), side));
    titleRow->addWidget(textLabel(FolderTexts::doneTitle, titleFont));
    titleRow->addStretch(1);
    QWidget *intro = stackOf({title, textLabel(FolderTexts::doneText, systemFont(m_base, 15), secondaryColor(palette()),
                                              TextFlow::wrapping)},
                            6);
    // The wide button calls onFinish; when that action is empty, the click does nothing.
    return stackOf({intro, wideButton(FolderTexts::toTraining, m_actions.onFinish)}, SimplePageColumn::spacing);
}

} // namespace Halvora
