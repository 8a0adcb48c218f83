/*
 * Builds the simple-mode start screen from one SimpleStartInputs value. Every change, whether from
 * setInputs or from a click, first writes m_inputs and then calls rebuild. rebuild empties the
 * page column and makes every widget again, so no widget keeps state between builds. Clicks on a
 * size card, the run-both capsule or a person row update m_inputs, call the matching write-back
 * function if it is set, and rebuild. The texts, flags and labels come from the SimpleStart
 * helpers; this file only arranges them into the overview card, the size cards, the model box and
 * the problem and note lines.
 */
#include "SimpleStartView.h"

#include "RunsLabel.h"
#include "SimplePageColumn.h"
#include "SimpleSurface.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

using namespace SimpleStart;

namespace {

// A fixed label width keeps the content column of every overview row aligned, whatever the label's
// length.
constexpr int labelWidth = 170;

QFrame *divider()
{
    // A plain HLine is drawn in the palette's WindowText colour, so the separator colour is put
    // into that role.
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, separatorColor(line->palette()));
    line->setPalette(palette);
    return line;
}

QWidget *iconTile(const QString &symbol, const QColor &blue)
{
    // A 32 by 32 tile tinted in the theme blue, with the symbol centred in it.
    auto *tile = new SimpleSurface({9, Color::themeBlue, 0.12, std::nullopt, 0, 0, 1});
    tile->setFixedSize(32, 32);
    tile->stack()->addWidget(symbolIcon(symbol, blue, 15), 0, Qt::AlignCenter);
    return tile;
}

// Two runs of one text: the first semibold, the second in the secondary colour.
QWidget *runsLabel(const TextRuns &runs, const QFont &base, const QColor &secondary)
{
    auto *box = new QWidget;
    auto *row = rowLayout(0);
    box->setLayout(row);
    QFont strong = base;
    strong.setWeight(QFont::DemiBold);
    row->addWidget(textLabel(runs.strong, strong));
    // With no weak run, no second label is added, so no empty widget takes spacing.
    if (!runs.weak.isEmpty())
        row->addWidget(textLabel(runs.weak, base, secondary));
    // The stretch keeps both runs packed at the left.
    row->addStretch(1);
    return box;
}

} // namespace

// Collects the fields the size helpers need into one value; the reasonFor function is passed along
// with them.
SizeInputs SimpleStartInputs::sizeInputs() const
{
    return {plan, devices, phoneMemoryGB, phoneModel, macMemoryGiB, runBoth, size, reasonFor};
}

bool SimpleStartInputs::showsSameAs(const SimpleStartInputs &o) const
{
    // Functions cannot be compared, so reasonFor is sampled instead: its answer for each size in
    // allModelSizes becomes a list. A missing function gives nullopt for every size, so it
    // compares equal to a function that answers nullopt everywhere.
    const auto reasons = [](const SimpleStartInputs &in) {
        QList<std::optional<QString>> all;
        for (ModelSize size : allModelSizes)
            all.append(in.reasonFor ? in.reasonFor(size) : std::nullopt);
        return all;
    };
    // The write-back functions and onChooseFolder are left out, so inputs that differ only in
    // their callbacks count as showing the same.
    return people == o.people && waitingDeviceNames == o.waitingDeviceNames && selectedKey == o.selectedKey &&
           personName == o.personName && phoneMemoryGB == o.phoneMemoryGB && devices == o.devices &&
           unknownDevices == o.unknownDevices && phoneModel == o.phoneModel && plan == o.plan && runBoth == o.runBoth &&
           freshSummary == o.freshSummary && sampleCount == o.sampleCount && currentModel == o.currentModel &&
           folderName == o.folderName && folderPath == o.folderPath && folderReadable == o.folderReadable &&
           folderShared == o.folderShared && syncDevices == o.syncDevices && size == o.size &&
           macMemoryGiB == o.macMemoryGiB && problems == o.problems && note == o.note && modelName == o.modelName &&
           reasons(*this) == reasons(o);
}

// m_page is made without a parent; adding it to the outer layout below makes this view its owner.
SimpleStartView::SimpleStartView(SimpleStartInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_page(new SimplePageColumn)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
    // Builds at once, so a new view is never shown empty.
    rebuild();
}

void SimpleStartView::setInputs(SimpleStartInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

void SimpleStartView::chooseSize(ModelSize size)
{
    // A click on an impossible size changes nothing: no state, no callbacks and no rebuild.
    if (sizeFlags(size, m_inputs.sizeInputs()).impossible)
        return;
    // The helper can change the run-both setting along with the size, so both results are taken
    // from it.
    const SizeChoice choice = SimpleStart::chooseSize(size, m_inputs.sizeInputs());
    // The size first, then the end of the run of several sizes.
    m_inputs.size = choice.size;
    // Every write-back function is optional; the local value is updated even when no function is
    // set.
    if (m_inputs.setSize)
        m_inputs.setSize(choice.size);
    m_inputs.runBoth = choice.runBoth;
    if (m_inputs.setRunBoth)
        m_inputs.setRunBoth(choice.runBoth);
    rebuild();
}

void SimpleStartView::chooseRunBoth()
{
    // Returns when the choice is hidden or already on, so a click can turn run-both on but never
    // off.
    if (!showsRunBothChoice(m_inputs.plan) || m_inputs.runBoth)
        return;
    m_inputs.runBoth = true;
    if (m_inputs.setRunBoth)
        m_inputs.setRunBoth(true);
    rebuild();
}

void SimpleStartView::selectPerson(const QString &key)
{
    m_inputs.selectedKey = key;
    if (m_inputs.setSelectedKey)
        m_inputs.setSelectedKey(key);
    rebuild();
}

// The order of the additions below gives the screen's top-to-bottom order: the heading (only when
// a person name is set), the overview card, a divider, the size options, the model box, one orange
// line per problem, and the note last.
void SimpleStartView::rebuild()
{
    QVBoxLayout *stack = m_page->stack();
    clearLayout(stack);
    if (!m_inputs.personName.isEmpty())
        stack->addWidget(textLabel(QStringLiteral("Training für ") + m_inputs.personName,
                                   systemFont(font(), 22, QFont::DemiBold), std::nullopt, TextFlow::wrapping));
    stack->addWidget(overviewCard());
    stack->addWidget(divider());
    stack->addWidget(sizeOptions());
    stack->addWidget(modelInfoBox());
    const QFont base = systemFont(font(), 18);
    const QColor orange = Color::systemOrange.resolved(this);
    for (const QString &problem : std::as_const(m_inputs.problems))
        stack->addWidget(symbolText(QStringLiteral("exclamationmark.triangle.fill"), orange, problem, base, orange));
    if (m_inputs.note) {
        const QColor secondary = secondaryColor(palette());
        stack->addWidget(
            symbolText(QStringLiteral("info.circle"), secondary, *m_inputs.note, systemFont(font(), 15), secondary));
    }
}

// The card's rows are the folder, the profiles, the Mac, then one row per known device and one per
// unknown-device label, with a divider between neighbouring rows.
QWidget *SimpleStartView::overviewCard()
{
    const QColor blue = Color::themeBlue.resolved(this);
    const QColor secondary = secondaryColor(palette());
    const QFont base = systemFont(font(), 16);
    auto *card = new SimpleSurface({});
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    QVBoxLayout *rows = card->stack();

    // Each row has an icon tile, the fixed-width label, the content taking all the spare width,
    // and an optional trailing widget at the right edge.
    const auto infoRow = [&](const QString &symbol, const QString &label, QWidget *content, QWidget *trailing) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 11, 16, 11);
        layout->setSpacing(12);
        layout->addWidget(iconTile(symbol, blue));
        QLabel *name = textLabel(label, base, secondary, TextFlow::wrapping);
        name->setFixedWidth(labelWidth);
        layout->addWidget(name);
        layout->addWidget(content, 1);
        if (trailing)
            layout->addWidget(trailing);
        return row;
    };
    // An unknown device shows a question-mark row with a small trailing hint.
    const auto unknownRow = [&](const QString &label) {
        QLabel *later = textLabel(QStringLiteral("wird beim nächsten Abgleich erkannt"), systemFont(font(), 12), secondary);
        return infoRow(QStringLiteral("questionmark.circle"), label,
                       textLabel(QStringLiteral("noch unbekannt"), base, secondary), later);
    };

    // A link-style button that calls onChooseFolder when it is set.
    QPushButton *other = styledButton(QStringLiteral("Anderes Profil …"), ButtonStyle::link);
    other->setFont(base);
    connect(other, &QPushButton::clicked, this, [this] {
        if (m_inputs.onChooseFolder)
            m_inputs.onChooseFolder();
    });
    rows->addWidget(infoRow(QStringLiteral("folder.fill"), QStringLiteral("Mac-Ordner"), folderDetails(), other));
    rows->addWidget(divider());
    rows->addWidget(infoRow(QStringLiteral("person.fill"), QStringLiteral("Profile im Ordner"), peopleDetails(), nullptr));
    rows->addWidget(divider());
    rows->addWidget(infoRow(QStringLiteral("laptopcomputer"), QStringLiteral("Mac"),
                            runsLabel(macMemoryText(m_inputs.macMemoryGiB), base, secondary), nullptr));
    for (const Device &device : std::as_const(m_inputs.devices)) {
        rows->addWidget(divider());
        // The badge's tint and its text colour both follow deviceLimitIsGreen: green when it
        // holds, otherwise gray tint with secondary text.
        const QColor badgeColor = deviceLimitIsGreen(device) ? Color::systemGreen.resolved(this) : secondary;
        auto *badge = new SimpleSurface({-1, deviceLimitIsGreen(device) ? Color::systemGreen : Color::systemGray, 0.14,
                                         std::nullopt, 0, 0, 1});
        badge->stack()->setContentsMargins(10, 2, 10, 2);
        badge->stack()->addWidget(textLabel(deviceLimitText(device), systemFont(font(), 12), badgeColor));
        rows->addWidget(infoRow(deviceSymbol(device.name), device.name,
                                runsLabel(deviceSpecText(device), base, secondary), badge));
    }
    // The labels come from the number of known devices and the list of unknown names, so the
    // unknown rows follow the device rows.
    for (const QString &label : unknownDeviceLabels(int(m_inputs.devices.size()), m_inputs.unknownDevices)) {
        rows->addWidget(divider());
        rows->addWidget(unknownRow(label));
    }
    return card;
}

QWidget *SimpleStartView::folderDetails()
{
    const QColor secondary = secondaryColor(palette());
    const QFont base = systemFont(font(), 16);
    // The helper decides the title, the optional suffix and tooltip, whether the sync devices are
    // listed and whether to warn that no phone is present. It is told only whether any sync
    // devices exist, not which ones.
    const FolderDetails details =
        SimpleStart::folderDetails(m_inputs.folderReadable, m_inputs.folderShared, !m_inputs.syncDevices.isEmpty(),
                                   m_inputs.folderPath, m_inputs.folderName);
    QList<QWidget *> lines;
    QFont strong = base;
    strong.setWeight(QFont::DemiBold);
    // Path and "(nicht geteilt)" flow as one text, so the note stays beside the path's end;
    // the note itself stays on one line.
    QList<TextRun> runs{{details.title, strong, std::nullopt}};
    if (details.suffix)
        runs.append({*details.suffix, base, secondary, true});
    QLabel *title = runsLabel(runs);
    if (details.toolTip)
        setPlainToolTip(title, *details.toolTip);
    lines.append(title);
    const QFont small = systemFont(font(), 13);
    // One line per sync device, with an iPad or iPhone symbol.
    if (details.showsSyncDevices) {
        for (const SyncDevice &device : std::as_const(m_inputs.syncDevices))
            lines.append(symbolText(device.isPad ? QStringLiteral("ipad") : QStringLiteral("iphone"), secondary,
                                    device.text, small, secondary));
    }
    if (details.warnsNoPhone) {
        const QColor orange = Color::systemOrange.resolved(this);
        lines.append(symbolText(QStringLiteral("exclamationmark.triangle.fill"), orange, noPhoneWarning(), small, orange));
    }
    return stackOf(lines, 4);
}

QWidget *SimpleStartView::peopleDetails()
{
    const QColor blue = Color::themeBlue.resolved(this);
    const QColor secondary = secondaryColor(palette());
    const QFont base = systemFont(font(), 16);
    QFont strong = base;
    strong.setWeight(QFont::DemiBold);
    QList<QWidget *> lines;
    // The helper maps the number of people to one of three cases.
    switch (SimpleStart::peopleDetails(int(m_inputs.people.size()))) {
    case PeopleDetails::single:
        lines.append(textLabel(m_inputs.people.first().label, strong, std::nullopt, TextFlow::wrapping));
        break;
    case PeopleDetails::none:
        lines.append(textLabel(QStringLiteral("noch keine gefunden"), base, secondary, TextFlow::wrapping));
        break;
    case PeopleDetails::choice:
        for (const Person &person : std::as_const(m_inputs.people)) {
            // With no selected key, the optional never equals a key, so no row shows as selected.
            const bool selected = m_inputs.selectedKey == person.key;
            // The key is copied so that each row's click handler holds its own value after the
            // loop ends.
            const QString key = person.key;
            auto *row = new ClickableSurface({0, Color::themeCard, 0, std::nullopt, 0, 0, 1},
                                             [this, key] { selectPerson(key); });
            auto *layout = rowLayout(8);
            row->stack()->addLayout(layout);
            layout->addWidget(symbolIcon(selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                                         selected ? blue : secondary, 16));
            layout->addWidget(textLabel(person.label, selected ? strong : base, std::nullopt, TextFlow::wrapping), 1);
            lines.append(row);
        }
        const QColor orange = Color::systemOrange.resolved(this);
        // In the choice case the warning always follows the rows.
        lines.append(symbolText(QStringLiteral("exclamationmark.triangle.fill"), orange, severalPeopleWarning(),
                                systemFont(font(), 13), orange));
        break;
    }
    // The waiting-device lines are added in all three cases.
    for (const QString &name : std::as_const(m_inputs.waitingDeviceNames))
        lines.append(textLabel(waitingDeviceLine(name), systemFont(font(), 13), secondary, TextFlow::wrapping));
    return stackOf(lines, 6);
}

QWidget *SimpleStartView::sizeOptions()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(22);
    stack->addWidget(textLabel(recommendationText(m_inputs.sizeInputs()), systemFont(font(), 18, QFont::DemiBold),
                               std::nullopt, TextFlow::wrapping));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // Equal stretch together with the Ignored horizontal policy makes all the cards share the
    // width equally, whatever their text length.
    for (ModelSize size : allModelSizes)
        row->addWidget(sizeOption(size), 1);
    stack->addLayout(row);
    stack->addWidget(runBothChoice());
    return box;
}

QWidget *SimpleStartView::sizeOption(ModelSize size)
{
    const SizeInputs in = m_inputs.sizeInputs();
    const SizeFlags flags = sizeFlags(size, in);
    const QColor blue = Color::themeBlue.resolved(this);
    const QColor secondary = secondaryColor(palette());

    auto *column = new QWidget;
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    // The badge is built for every size but shown only on the recommended one. Keeping its size
    // while hidden makes every card start at the same height.
    auto *badge = new SimpleSurface({6, Color::themeBlue, 0.12, std::nullopt, 0, 0, 1});
    badge->stack()->setContentsMargins(0, 3, 0, 3);
    QLabel *title = textLabel(QStringLiteral("Empfehlung"), systemFont(font(), 13, QFont::DemiBold), blue);
    title->setAlignment(Qt::AlignCenter);
    badge->stack()->addWidget(title);
    if (const std::optional<QString> detail = badgeDetail(size, in)) {
        QLabel *devices = textLabel(*detail, systemFont(font(), 12), blue, TextFlow::wrapping);
        devices->setAlignment(Qt::AlignCenter);
        badge->stack()->addWidget(devices);
    }
    keepSizeWhenHidden(badge);
    setVisibleInParent(badge, flags.recommended);
    stack->addWidget(badge);

    // A selected card gets 1.0 and 2.0 in place of 0.18 and 1.0; an impossible card gets 0.55 as
    // its last value. An impossible card stays clickable, but chooseSize ignores the click.
    SimpleSurface::Look look{12, Color::themeCard, 1, Color::themeBlue, flags.selected ? 1.0 : 0.18,
                             flags.selected ? 2.0 : 1.0, flags.impossible ? 0.55 : 1.0};
    auto *card = new ClickableSurface(look, [this, size] { chooseSize(size); });
    card->setAccessibleName(sizeName(size));
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    QVBoxLayout *content = card->stack();
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(6);
    content->addWidget(textLabel(sizeName(size), systemFont(font(), 18, QFont::DemiBold)));
    content->addWidget(textLabel(durationLine(size), systemFont(font(), 14), secondary, TextFlow::wrapping));
    content->addWidget(textLabel(descriptionLine(size), systemFont(font(), 14), labelColor(palette(), 0.4),
                                 TextFlow::wrapping));
    content->addStretch(1);
    // Without a status text the label still gets "Ausgewählt" but is hidden and keeps its size, so
    // the bottom lines of all the cards stay level.
    const std::optional<QString> status = sizeStatusText(flags);
    QLabel *statusLabel = textLabel(status.value_or(QStringLiteral("Ausgewählt")), systemFont(font(), 13),
                                    flags.impossible ? Color::systemOrange.resolved(this) : blue);
    keepSizeWhenHidden(statusLabel);
    setVisibleInParent(statusLabel, status.has_value());
    content->addWidget(statusLabel);
    stack->addWidget(card, 1);
    return column;
}

QWidget *SimpleStartView::runBothChoice()
{
    const bool on = m_inputs.runBoth;
    const QColor blue = Color::themeBlue.resolved(this);
    auto *holder = new QWidget;
    holder->setMinimumHeight(28);
    auto *row = rowLayout(0);
    holder->setLayout(row);
    // The capsule is tinted more strongly, with a stronger border, when run-both is on.
    auto *capsule = new ClickableSurface({-1, Color::themeBlue, on ? 0.12 : 0.06, Color::themeBlue, on ? 0.5 : 0.3, 1, 1},
                                         [this] { chooseRunBoth(); });
    capsule->setAccessibleName(runBothText());
    auto *label = rowLayout(6);
    label->setContentsMargins(12, 6, 12, 6);
    const QFont font = systemFont(this->font(), 15, on ? QFont::DemiBold : QFont::Normal);
    label->addWidget(symbolIcon(runBothSymbol(on), blue, 15));
    label->addWidget(textLabel(runBothText(), font, blue));
    capsule->stack()->addLayout(label);
    row->addWidget(capsule);
    row->addStretch(1);
    // When the choice is hidden it keeps its space, so the content below does not move. It is also
    // disabled, so it cannot be clicked.
    keepSizeWhenHidden(holder);
    const bool shown = showsRunBothChoice(m_inputs.plan);
    setVisibleInParent(holder, shown);
    holder->setEnabled(shown);
    return holder;
}

QWidget *SimpleStartView::modelInfoBox()
{
    auto *box = new SimpleSurface({});
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    QVBoxLayout *stack = box->stack();
    stack->setContentsMargins(16, 12, 16, 12);
    stack->setSpacing(6);
    const QColor secondary = secondaryColor(palette());
    // Each line from the helper becomes one wrapping label in the secondary colour.
    for (const QString &line : modelInfoLines(m_inputs.currentModel, m_inputs.freshSummary, m_inputs.personName,
                                              m_inputs.sampleCount, m_inputs.modelName))
        stack->addWidget(textLabel(line, systemFont(font(), 15), secondary, TextFlow::wrapping));
    return box;
}

} // namespace Halvora
