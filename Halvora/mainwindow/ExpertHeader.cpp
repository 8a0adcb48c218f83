/*
 * Builds the expert page's header: a centred title block, and a row of three step tabs under it
 * that a caller can hide. StepTabs works out the current step from the setup's readiness and the
 * folder choice. It hands that step to each StepItem, which turns it into a StepFace and restyles
 * its title and badge only when the face changes. The badge reads the item's face each time it
 * paints. Colours come from the palette and are resolved again on palette changes.
 */
#include "ExpertHeader.h"

#include "environment/SetupManager.h"
#include "sharedfolder/SharedFolderManager.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "theme/TalvoWave.h"
#include "theme/TalvoWordmark.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// The part of the wave's points the header shows.
const QRectF waveBox(105, 329, 1052, 299);

// Sets the colour on a copy of the label's own palette and gives that copy back, leaving other
// roles unchanged.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The badge of a tab: a filled or outlined circle with the check or the number.
class StepBadge : public QWidget {
public:
    // Keeps only a pointer to its item and reads the face while painting, so a restyle plus
    // update() is enough to show a new phase.
    explicit StepBadge(const StepItem *item) : m_item(item)
    {
        setFixedSize(StepItem::badgeSide, StepItem::badgeSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const StepFace &face = m_item->face();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(0, 0, width(), height());
        // White marks on the filled badges; the outlined badge switches to the secondary colour
        // below.
        QColor mark = Qt::white;
        switch (face.badge) {
        case StepFace::Badge::greenWithCheck:
            painter.setPen(Qt::NoPen);
            painter.setBrush(Color::systemGreen.resolved(this));
            painter.drawEllipse(circle);
            break;
        case StepFace::Badge::accentWithNumber:
            painter.setPen(Qt::NoPen);
            painter.setBrush(Color::accent.resolved(this));
            painter.drawEllipse(circle);
            break;
        case StepFace::Badge::outlinedNumber: {
            // Drawn inside the bounds: the stroke's outer edge touches them.
            const QColor outline = labelColor(palette(), secondaryAlpha * 0.5);
            painter.setPen(QPen(outline, 1.5));
            painter.setBrush(Qt::NoBrush);
            // Inset by half the 1.5 stroke width, so the 22-point circle's stroke stays inside the
            // widget.
            painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
            mark = secondaryColor(palette());
            break;
        }
        }
        // Done tabs show a 10-point check centred in the badge: (22 - 10) / 2 puts it 6 points
        // from each edge. They draw no number text.
        if (face.badge == StepFace::Badge::greenWithCheck) {
            const int side = 10;
            const QPixmap check = symbolImage(QStringLiteral("checkmark"), mark, side, devicePixelRatioF());
            painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), check);
            return;
        }
        // Current and future tabs draw their number centred in the circle.
        painter.setPen(mark);
        painter.setFont(systemFont(font(), 12, QFont::DemiBold));
        painter.drawText(circle, Qt::AlignCenter, face.badgeText);
    }

private:
    const StepItem *m_item;
};

// A hairline that takes the room the row leaves.
class TabSeparator : public QWidget {
public:
    TabSeparator()
    {
        // A 1-point hairline that can shrink to 8 points. StepTabs gives it stretch, so separators
        // absorb the row's spare width.
        setFixedHeight(1);
        setMinimumWidth(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), separatorColor(palette()));
    }
};

} // namespace

TitleBlock::TitleBlock(QWidget *parent)
    : QWidget(parent),
      m_title(textLabel(ExpertHeaderTexts::title, systemFont(font(), 30, QFont::Bold, FontDesign::rounded))),
      m_subtitle(textLabel(ExpertHeaderTexts::subtitle, TextStyle::subheadline, QFont::Normal, std::nullopt,
                           TextFlow::wrapping))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Stretches on both sides centre the wordmark, title and wave as one group.
    row->addStretch(1);
    row->addWidget(new TalvoWordmark(26), 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addWidget(new TalvoWave(30, waveBox), 0, Qt::AlignVCenter);
    row->addStretch(1);
    stack->addLayout(row);
    m_subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    stack->addWidget(m_subtitle);
    // Sets the initial colours; changeEvent repeats this when the palette changes.
    recolor();
}

void TitleBlock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolor();
}

void TitleBlock::recolor()
{
    // The title is theme blue, and the subtitle takes the palette's secondary colour.
    setTextColor(m_title, Color::themeBlue.resolved(this));
    setTextColor(m_subtitle, secondaryColor(palette()));
}

// m_face is set before the badge is created, because the badge reads it through face().
StepItem::StepItem(int number, const QString &title, int currentStep, QWidget *parent)
    : QWidget(parent), m_number(number), m_face(stepFace(number, currentStep)), m_badge(new StepBadge(this)),
      m_title(textLabel(title, TextStyle::body, QFont::Normal, std::nullopt, TextFlow::line))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    // Never squeezed: the separators give way first.
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // A fixed size policy keeps each tab at its size hint; updateGeometry in restyle tells the
    // layout when that hint changes.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    restyle();
}

void StepItem::setCurrentStep(int step)
{
    const StepFace face = stepFace(m_number, step);
    // An unchanged face skips the restyle, so refresh() touches only the tabs whose look changed.
    if (face == m_face)
        return;
    m_face = face;
    restyle();
}

void StepItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void StepItem::restyle()
{
    QFont font = m_title->font();
    font.setWeight(m_face.titleSemibold ? QFont::DemiBold : QFont::Normal);
    m_title->setFont(font);
    const QPalette own = palette();
    const QColor color = m_face.titleSecondary ? secondaryColor(own) : own.color(QPalette::WindowText);
    // The title's palette is only replaced when its colour actually differs.
    if (m_title->palette().color(QPalette::WindowText) != color)
        setTextColor(m_title, color);
    // The phase is exposed to accessibility as "erledigt" or "aktuell", and left empty for future
    // tabs.
    m_title->setAccessibleDescription(m_face.phase == StepPhase::done      ? QStringLiteral("erledigt")
                                      : m_face.phase == StepPhase::current ? QStringLiteral("aktuell")
                                                                           : QString());
    m_badge->update();
    // A switch to a semibold title changes its width, so the layout must ask for the size hint
    // again.
    updateGeometry();
}

StepTabs::StepTabs(SetupManager *setup, SharedFolderManager *folders, QWidget *parent)
    : QWidget(parent), m_setup(setup), m_folders(folders)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const StepTab &tab : stepTabItems()) {
        // A separator goes before every tab except the first, so there are two between three tabs.
        if (!m_items.isEmpty())
            row->addWidget(new TabSeparator, 1, Qt::AlignVCenter);
        // Tabs start from the default step 1; the refresh() at the end moves them to the real
        // step.
        auto *item = new StepItem(tab.number, tab.title, m_currentStep);
        m_items.append(item);
        row->addWidget(item, 0, Qt::AlignVCenter);
    }
    // A missing manager just gets no connection; refresh() then treats its state as false.
    if (setup)
        connect(setup, &SetupManager::allReadyChanged, this, &StepTabs::refresh);
    if (folders) {
        connect(folders, &SharedFolderManager::folderPathChanged, this, &StepTabs::refresh);
        connect(folders, &SharedFolderManager::noFolderModeChanged, this, &StepTabs::refresh);
    }
    refresh();
}

void StepTabs::refresh()
{
    // A null or destroyed manager counts as not ready or no folder. For example, ready with no
    // folder gives step 2.
    m_currentStep = Halvora::currentStep(m_setup && m_setup->allReady(), m_folders && m_folders->isFolderChosen());
    for (StepItem *item : std::as_const(m_items))
        item->setCurrentStep(m_currentStep);
}

ExpertHeader::ExpertHeader(SetupManager *setup, SharedFolderManager *folders, QWidget *parent)
    : QWidget(parent), m_tabRow(new QWidget), m_tabs(new StepTabs(setup, folders))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(28, 20, 28, 12);
    stack->setSpacing(16);
    stack->addWidget(new TitleBlock);
    auto *tabRow = new QHBoxLayout(m_tabRow);
    tabRow->setContentsMargins(4, 0, 4, 0);
    tabRow->addWidget(m_tabs);
    stack->addWidget(m_tabRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExpertHeader::setShowsTabs(bool on)
{
    m_tabRow->setVisible(on);
}

void ExpertHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::themeBackground.resolved(this));
    // The hairline fills the bottom row of pixels, over the background painted just before.
    painter.fillRect(QRect(0, height() - 1, width(), 1), separatorColor(palette()));
}

} // namespace Halvora
