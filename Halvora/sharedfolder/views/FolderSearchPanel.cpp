/*
 * Shows the automatic search's progress and outcome. Each refresh gathers the search phase, the
 * folder in use, the unsure-line setting, the known list and the row selection into a
 * FolderSearchPanelInput, and lets folderSearchPanelContent choose a mode and its cards. The
 * layout is then cleared and rebuilt. Refreshes come from phaseChanged, setCurrent, setKnown, a
 * row click and palette changes. A card's button runs perform, and a row click stores m_selection
 * and rebuilds so that the marked row and the card's folder follow the choice.
 */
#include "FolderSearchPanel.h"

#include "sharedfolder/SharedFolderPaths.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "widgets/BoxLayouts.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

FolderSearchPanel::FolderSearchPanel(FolderSearch *search, const CurrentFolder &current, UnsureLine unsureLine,
                                     const QStringList &known, UseAction onUse, std::function<void()> onChooseSelf,
                                     QWidget *parent)
    : QWidget(parent),
      m_search(search),
      m_current(current),
      m_unsureLine(unsureLine),
      m_known(known),
      m_onUse(std::move(onUse)),
      m_onChooseSelf(std::move(onChooseSelf)),
      m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(10);
    // Without a search there is no phase signal, and refresh treats the phase as idle.
    if (search)
        connect(search, &FolderSearch::phaseChanged, this, &FolderSearchPanel::refresh);
    refresh();
}

void FolderSearchPanel::setCurrent(const CurrentFolder &current)
{
    m_current = current;
    refresh();
}

void FolderSearchPanel::setKnown(const QStringList &known)
{
    m_known = known;
    refresh();
}

void FolderSearchPanel::refresh()
{
    FolderSearchPanelInput input;
    input.phase = m_search ? m_search->phase() : FolderSearch::Phase::idle();
    input.current = m_current.path;
    input.currentIsEmpty = m_current.isEmpty;
    input.showsUnsureLine = m_unsureLine == UnsureLine::shown;
    input.known = m_known;
    input.selection = m_selection;
    // folderSearchPanelContent looks at others and here only when a current folder exists and is
    // empty, so they are computed only then.
    if (m_current.path && m_current.isEmpty) {
        input.others = m_search ? m_search->otherFolders(m_current.path) : QList<PhoneFolder>();
        input.here = SharedFolder::readablePath(*m_current.path);
    }
    // Stored so that content() reports exactly what is shown.
    m_content = folderSearchPanelContent(input);

    clearLayout(m_stack);
    using Mode = FolderSearchPanelContent::Mode;
    switch (m_content.mode) {
    case Mode::nothing:
        break;
    case Mode::searching: {
        auto *line = rowLayout(8);
        auto *spinner = new QProgressBar;
        // A range of 0 to 0 turns QProgressBar into a busy indicator with no fixed progress.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(48, 8);
        line->addWidget(spinner);
        line->addWidget(textLabel(m_content.progressText, TextStyle::body, QFont::Normal, secondaryColor(palette())), 1);
        m_stack->addLayout(line);
        break;
    }
    // Both modes are plain card lists; they differ only in how the content built the cards.
    case Mode::results:
    case Mode::elsewhere:
        for (const FolderSearchCard &card : m_content.cards)
            m_stack->addWidget(buildCard(card));
        break;
    case Mode::unsureLine: {
        auto *line = rowLayout(8);
        QLabel *unsure = textLabel(FolderSearchPanelContent::unsureText, TextStyle::body, QFont::Normal,
                                   secondaryColor(palette()), TextFlow::line);
        unsure->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->addWidget(unsure);
        auto *search = styledButton(FolderSearchPanelContent::unsureButton, ButtonStyle::bordered);
        connect(search, &QPushButton::clicked, this, [this] {
            if (m_search)
                m_search->start({});
        });
        line->addWidget(search);
        line->addStretch(1);
        m_stack->addLayout(line);
        break;
    }
    }
    // An empty panel takes no room in its parent's stack.
    setVisibleInParent(this, m_content.mode != Mode::nothing);
}

void FolderSearchPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colours are taken from the palette when the content is built.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

QWidget *FolderSearchPanel::buildCard(const FolderSearchCard &card)
{
    RoundedBox::Fill fill;
    switch (card.tone) {
    case FolderSearchCard::Tone::green:
        fill = [](const QWidget *box) { return Color::systemGreen.resolved(box); };
        break;
    case FolderSearchCard::Tone::orange:
        fill = [](const QWidget *box) { return Color::systemOrange.resolved(box); };
        break;
    case FolderSearchCard::Tone::secondary:
        fill = [](const QWidget *box) { return secondaryColor(box->palette()); };
        break;
    }
    // The fill function is computed from the box itself, while the text colours below are read
    // from the panel's palette now.
    auto *box = new RoundedBox(10, fill, 0.12);
    QVBoxLayout *stack = box->stack();
    stack->setSpacing(6);
    const QColor secondary = secondaryColor(palette());
    // Parts appear in a fixed order (title, detail, text, rows, footnote, button), and each only
    // if the card sets it.
    if (card.title)
        stack->addWidget(textLabel(*card.title, TextStyle::body, QFont::DemiBold));
    if (card.detail)
        stack->addWidget(textLabel(*card.detail, TextStyle::body, QFont::Normal, secondary));
    if (card.text)
        stack->addWidget(textLabel(*card.text));
    for (const FolderSearchCard::Row &row : card.rows)
        stack->addWidget(buildRow(row));
    if (card.footnote)
        stack->addWidget(textLabel(*card.footnote, TextStyle::body, QFont::Normal, secondary));
    if (card.button) {
        auto *action = styledButton(*card.button, card.prominent ? ButtonStyle::prominent : ButtonStyle::bordered);
        // The card is captured by value, so the click acts on the card as it was built even after
        // m_content changes.
        connect(action, &QPushButton::clicked, this, [this, card] { perform(card); });
        stack->addWidget(action, 0, Qt::AlignLeft);
    }
    return box;
}

QWidget *FolderSearchPanel::buildRow(const FolderSearchCard::Row &row)
{
    // Each row is a flat button with its own layout. Its text stays empty, which is why the
    // accessible name carries the row's text.
    auto *line = styledButton(QString(), ButtonStyle::plain);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    line->setAccessibleName(row.text);
    auto *layout = rowLayout(8);
    line->setLayout(layout);
    const QColor color = row.chosen ? Color::themeBlue.resolved(this) : secondaryColor(palette());
    layout->addWidget(symbolIcon(row.chosen ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"), color));
    auto *text = textLabel(row.text, TextStyle::body, QFont::Normal, std::nullopt, TextFlow::line);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse events pass through the label, so a click anywhere on the row reaches the button.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text, 1);
    // The button's own size hint goes by its empty text, not by the layout inside it, so the
    // minimum height comes from the layout.
    line->setMinimumHeight(layout->sizeHint().height());
    const QString folder = row.folder;
    connect(line, &QPushButton::clicked, this, [this, folder] {
        // After the rebuild freshFoldersCard marks this row and gives the card this folder.
        m_selection = folder;
        refresh();
    });
    return line;
}

void FolderSearchPanel::perform(const FolderSearchCard &card)
{
    switch (card.action) {
    case FolderSearchCard::Action::none:
        return;
    case FolderSearchCard::Action::use:
        // A multi-find card with no chosen row has no folder, so use does nothing until a row is
        // picked.
        if (card.folder && m_onUse)
            m_onUse(*card.folder);
        return;
    case FolderSearchCard::Action::searchAgain:
        // searchAgain passes the known list, while searchAfresh passes an empty one.
        if (m_search)
            m_search->start(m_known);
        return;
    case FolderSearchCard::Action::searchAfresh:
        if (m_search)
            m_search->start({});
        return;
    }
}

} // namespace Halvora
