/*
 * Builds the training-data list: a header with the "other file" and rescan buttons, a moved-folder
 * note, the folder notices and a body that refresh clears and builds again from
 * SharedFolderManager. A rebuild follows each change of selection, run state or opened
 * collections, and each of five watched manager signals. Every collection becomes a CollectionRow
 * with a select button and a chevron that opens its package lines, and every single file a choice
 * button. Rows never change themselves: clicks leave through the Actions callbacks and the new
 * choice comes back through setSelection, while opening or closing a collection only edits
 * m_expanded and rebuilds.
 */
#include "TrainingDataList.h"

#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/views/FolderNoticesView.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// The alpha of the faintest text, used for folder names and the footnote.
constexpr double tertiaryAlpha = 0.3;

QColor tertiary(const QWidget *widget)
{
    return labelColor(widget->palette(), tertiaryAlpha);
}

QLabel *line(const QString &text, TextStyle style, const QColor &color)
{
    return textLabel(text, style, QFont::Normal, color, TextFlow::line);
}

// A plain button as tall as the wrapped lines it holds.
class ChoiceButton : public QPushButton {
public:
    ChoiceButton()
    {
        setFlat(true);
        // Expanding in width; the height follows heightForWidth so the wrapped lines get their
        // room.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // All hints come from the layout that choiceButton installs right after construction, so the
    // button needs one before it is laid out.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    // totalHeightForWidth includes the layout's margins, which choiceButton sets to zero.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

// The round choice mark and two lines beside it, over the whole width of a plain button.
QPushButton *choiceButton(bool isSelected, const QString &title, const QString &detail, const QWidget *context)
{
    auto *button = new ChoiceButton;
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // A filled ring in the accent marks the selected row, a plain circle in the secondary colour
    // any other.
    QLabel *mark = isSelected ? symbolIcon(QStringLiteral("largecircle.fill.circle"), Color::accent.resolved(context))
                              : symbolIcon(QStringLiteral("circle"), secondaryColor(context->palette()));
    // Like the two labels below, the mark lets clicks through to the button.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *titleLabel = textLabel(title, TextStyle::body, QFont::Normal, std::nullopt, TextFlow::wrapping);
    QLabel *detailLabel =
        textLabel(detail, TextStyle::caption, QFont::Normal, secondaryColor(context->palette()), TextFlow::wrapping);
    for (QLabel *label : {titleLabel, detailLabel}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texts->addWidget(label);
    }
    // Stretch 1 gives the text column all the remaining width, which is where it wraps.
    row->addLayout(texts, 1);
    button->setAccessibleName(title);
    return button;
}

} // namespace

// Everything is fixed at build time: the selection, whether the row is open and the package lines;
// a change needs a new row.
CollectionRow::CollectionRow(const Collection &collection, bool isSelected, bool isExpanded,
                             const std::optional<PackageStats> &newStats, const StatsLookup &statsFor,
                             std::function<void()> action, std::function<void(bool)> onExpand, QWidget *parent)
    : QWidget(parent),
      m_select(choiceButton(isSelected, QStringLiteral("Sammlung ") + collection.label,
                            collectionSummaryText(collection, newStats), this)),
      m_expand(new QToolButton)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 6, 0, 6);
    stack->setSpacing(4);
    auto *main = new QHBoxLayout;
    main->setSpacing(10);
    // The callback moves into the lambda; an empty one is ignored.
    connect(m_select, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    main->addWidget(m_select, 1);
    m_expand->setAutoRaise(true);
    m_expand->setFixedSize(24, 24);
    m_expand->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    // Drawn at the widget's device pixel ratio and turned by 90 degrees when open, so the chevron
    // points down.
    QPixmap chevron = symbolImage(QStringLiteral("chevron.right"), secondaryColor(palette()), 12, devicePixelRatioF());
    if (isExpanded)
        chevron = chevron.transformed(QTransform().rotate(90));
    m_expand->setIcon(QIcon(chevron));
    m_expand->setIconSize(QSize(12, 12));
    setPlainToolTip(m_expand, TrainingDataTexts::expandToolTip);
    m_expand->setAccessibleName(TrainingDataTexts::expandToolTip);
    // The row does not open itself: it reports the opposite of its built state and leaves the
    // rebuild to its owner.
    connect(m_expand, &QToolButton::clicked, this, [onExpand = std::move(onExpand), isExpanded] {
        if (onExpand)
            onExpand(!isExpanded);
    });
    main->addWidget(m_expand, 0, Qt::AlignVCenter);
    stack->addLayout(main);
    // A collapsed row ends here without building any package line.
    if (!isExpanded)
        return;

    m_packages = new QWidget;
    auto *packages = new QVBoxLayout(m_packages);
    packages->setContentsMargins(28, 0, 0, 4);
    packages->setSpacing(3);
    for (const MireldbFile &file : collection.packages) {
        // Counts are looked up only when a lookup is given.
        const PackageLine shown = packageLine(file, collection, statsFor ? statsFor(file) : std::nullopt);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // Already read packages get the check in the secondary colour, new ones the spark in the
        // accent.
        QLabel *icon = symbolIcon(shown.symbol, shown.imported ? secondaryColor(palette()) : Color::accent.resolved(this),
                                  12);
        icon->setFixedWidth(16);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon);
        // The elided file name takes all spare width; the other columns keep their natural size.
        row->addWidget(textLabel(shown.fileName, TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::elided), 1);
        row->addSpacing(8);
        const QColor secondary = secondaryColor(palette());
        if (shown.stats)
            row->addWidget(line(*shown.stats, TextStyle::caption, secondary));
        row->addWidget(line(shown.size, TextStyle::caption, secondary));
        if (shown.date)
            row->addWidget(line(*shown.date, TextStyle::caption, secondary));
        row->addWidget(line(shown.folderName, TextStyle::caption, tertiary(this)));
        packages->addLayout(row);
    }
    // One footnote follows the package lines of the open collection.
    QLabel *footnote = textLabel(TrainingDataTexts::packageFootnote, TextStyle::caption2, QFont::Normal, tertiary(this),
                                 TextFlow::wrapping);
    footnote->setContentsMargins(0, 2, 0, 0);
    packages->addWidget(footnote);
    stack->addWidget(m_packages);
}

// folders may be null: then the buttons are still shown, the rescan click does nothing and the
// body stays empty.
TrainingDataList::TrainingDataList(SharedFolderManager *folders, Actions actions, QWidget *parent)
    : QWidget(parent),
      m_folders(folders),
      m_actions(std::move(actions)),
      m_header(textLabel(QString(), TextStyle::body, QFont::Medium, std::nullopt, TextFlow::wrapping)),
      m_otherFile(styledButton(TrainingDataTexts::otherFile, ButtonStyle::bordered)),
      m_rescan(styledButton(TrainingDataTexts::rescan, ButtonStyle::bordered)),
      m_movedNote(textLabel(QString(), TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::wrapping)),
      m_body(new QVBoxLayout)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(m_header, 1);
    setButtonSymbol(m_otherFile, QStringLiteral("doc.badge.plus"));
    setButtonSymbol(m_rescan, QStringLiteral("arrow.clockwise"));
    setPlainToolTip(m_rescan, TrainingDataTexts::rescanToolTip);
    // Every callback in Actions may be empty and is checked before use.
    connect(m_otherFile, &QPushButton::clicked, this, [this] {
        if (m_actions.openFilePicker)
            m_actions.openFilePicker();
    });
    // The list itself is rebuilt only when the manager emits one of the watched signals.
    connect(m_rescan, &QPushButton::clicked, this, [this] {
        if (m_folders)
            m_folders->refresh();
    });
    header->addWidget(m_otherFile);
    header->addWidget(m_rescan);
    stack->addLayout(header);
    stack->addWidget(m_movedNote);
    // Kept across rebuilds: a new person's card holds the folder picked for them.
    auto *notices = new FolderNoticesView(folders, [this] {
        if (m_actions.followMovedFolder)
            m_actions.followMovedFolder();
    });
    stack->addWidget(notices);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    stack->addLayout(m_body);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (folders) {
        // Any of these five signals rebuilds the whole body.
        for (auto changed : {&SharedFolderManager::collectionsChanged, &SharedFolderManager::singleFilesChanged,
                             &SharedFolderManager::mireldbFilesChanged, &SharedFolderManager::movedNoteChanged,
                             &SharedFolderManager::packageStatsChanged})
            connect(folders, changed, this, &TrainingDataList::refresh);
    }
    // Builds the first body, and also colours the note and sets the buttons' enabled state.
    refresh();
}

void TrainingDataList::setSelection(const std::optional<QString> &selectedCollection,
                                    const std::optional<QString> &exportFile)
{
    // An unchanged selection skips the rebuild.
    if (selectedCollection == m_selectedCollection && exportFile == m_exportFile)
        return;
    m_selectedCollection = selectedCollection;
    m_exportFile = exportFile;
    refresh();
}

void TrainingDataList::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    refresh();
}

// findChildren searches the whole subtree; a row hidden by itself or by an ancestor below this
// list is left out.
QList<CollectionRow *> TrainingDataList::collectionRows() const
{
    QList<CollectionRow *> rows;
    for (CollectionRow *row : findChildren<CollectionRow *>()) {
        if (row->isVisibleTo(this))
            rows.append(row);
    }
    return rows;
}

void TrainingDataList::refresh()
{
    // The body is cleared first; m_chosenFile pointed into it and is reset before it is built
    // again.
    clearLayout(m_body);
    m_chosenFile = nullptr;
    // The note's colour is taken from the current palette on every rebuild.
    QPalette notePalette = m_movedNote->palette();
    notePalette.setColor(QPalette::WindowText, secondaryColor(palette()));
    m_movedNote->setPalette(notePalette);
    // Both buttons rest during a run, even without a manager.
    m_otherFile->setEnabled(!m_running);
    m_rescan->setEnabled(!m_running);
    if (!m_folders)
        return;
    const SharedFolderManager *folders = m_folders;
    // The header and the box depend on the found files, not on the collections.
    m_header->setText(trainingDataHeader(!folders->mireldbFiles().isEmpty()));

    const auto &moved = folders->movedNote();
    m_movedNote->setText(moved.value_or(QString()));
    m_movedNote->setVisible(moved.has_value());

    if (!folders->mireldbFiles().isEmpty()) {
        // The box colour is resolved from the palette of the widget handed in.
        auto *box = new RoundedBox(8, [](const QWidget *widget) { return quaternaryLabelColor(widget->palette()); }, 0.3);
        box->stack()->setContentsMargins(12, 4, 12, 4);
        box->stack()->setSpacing(0);
        const StatsLookup statsFor = [folders = m_folders](const MireldbFile &file) {
            return folders ? folders->statsForFile(file) : std::nullopt;
        };
        for (const Collection &collection : folders->collections()) {
            // The key is copied so the callbacks do not refer to the loop's collection.
            const QString key = collection.key;
            auto *row = new CollectionRow(
                collection, isCollectionSelected(collection, m_selectedCollection), m_expanded.contains(key),
                folders->newPackageStats(collection), statsFor,
                [this, key] {
                    if (m_actions.selectCollection)
                        m_actions.selectCollection(key);
                },
                [this, key](bool open) {
                    if (open)
                        m_expanded.insert(key);
                    else
                        m_expanded.remove(key);
                    // Opening or closing rebuilds everything, so the row that was clicked is
                    // replaced too.
                    refresh();
                });
            box->stack()->addWidget(row);
        }
        // Single files follow the collections inside the same box.
        for (const MireldbFile &file : folders->singleFiles())
            box->stack()->addWidget(buildFileRow(file));
        // The whole box, chevrons included, rests while a training runs.
        box->setEnabled(!m_running);
        m_body->addWidget(box);
    }

    // Only for a hand-chosen file that is not among the found packages, shown under the box.
    if (const auto name = chosenFileLine(m_exportFile, m_selectedCollection, folders->mireldbFiles())) {
        auto *row = rowLayout(6);
        row->addWidget(symbolIcon(QStringLiteral("doc"), secondaryColor(palette()), 12));
        m_chosenFile =
            textLabel(*name, TextStyle::caption, QFont::Normal, secondaryColor(palette()), TextFlow::elided);
        row->addWidget(m_chosenFile, 1);
        m_body->addLayout(row);
    }
}

QWidget *TrainingDataList::buildFileRow(const MireldbFile &file)
{
    auto *box = new QWidget;
    auto *padding = new QVBoxLayout(box);
    // The same 6 pixels above and below as a CollectionRow, so files and collections line up.
    padding->setContentsMargins(0, 6, 0, 6);
    QPushButton *button =
        choiceButton(isFileSelected(file, m_selectedCollection, m_exportFile), file.label, fileRowSize(file), this);
    // The path is copied so the lambda holds its own value.
    const QString path = file.path;
    connect(button, &QPushButton::clicked, this, [this, path] {
        if (m_actions.chooseExportFile)
            m_actions.chooseExportFile(path);
    });
    padding->addWidget(button);
    return box;
}

} // namespace Halvora
