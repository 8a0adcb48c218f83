/*
 * Builds the widgets of the training card: a model size picker with three buttons and three
 * caption lines, and the card that stacks a title, an optional training-data list, the picker and
 * the storage sentence. The picker's content comes from the widget-free rules in
 * TrainingCardContent (sizeButtonFace, sizeDescription, notPossibleLine). setValues writes each
 * button's enabled state and a "tinted" property, then restyle turns both into a style sheet per
 * button; restyle runs again on every palette change, so the colours follow the appearance. A
 * click only hands the size to the onChoose callback, and the tint moves only when setValues later
 * gets a new chosen size.
 */
#include "TrainingCard.h"

#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/StyledButton.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// The order base, small, turbo is the index of m_buttons, m_recommendedMarks and Values::reasons;
// button() indexes by size_t(size), so ModelSize must convert to 0, 1, 2 in this same order.
constexpr std::array<ModelSize, 3> sizes{ModelSize::base, ModelSize::small, ModelSize::turbo};

// Sets only WindowText, the role QLabel draws its text in; every other role stays as inherited.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Multiplies the existing alpha instead of replacing it: a colour at alpha 0.5 faded by 0.22 ends
// at 0.11.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// A wrapping caption pinned to the top left; its text comes from setValues and its colour from
// restyle.
QLabel *captionLine()
{
    QLabel *label = textLabel(QString(), TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::wrapping);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

ModelSizeSection::ModelSizeSection(std::function<void(ModelSize)> onChoose, QWidget *parent)
    : QWidget(parent),
      m_onChoose(std::move(onChoose)),
      m_description(captionLine()),
      m_recommendation(captionLine()),
      m_notPossible(captionLine())
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    auto *row = rowLayout(10);
    row->addWidget(textLabel(TrainingCardTexts::sizeTitle, TextStyle::body, QFont::Medium, std::nullopt, TextFlow::line));
    auto *buttons = rowLayout(6);
    // Each button holds its own vertical layout with the size's title and the "empfohlen" mark;
    // both labels ignore the mouse so a click on them still reaches the button.
    for (size_t i = 0; i < sizes.size(); ++i) {
        const ModelSize size = sizes[i];
        // The label and, under the recommended size, "empfohlen" inside the button.
        auto *button = new QPushButton;
        auto *inside = new QVBoxLayout(button);
        inside->setContentsMargins(12, 6, 12, 6);
        inside->setSpacing(1);
        QLabel *title = textLabel(label(size), TextStyle::body, QFont::Normal, std::nullopt, TextFlow::line);
        // The object names let restyle's style sheet colour these labels by selector
        // (QLabel#sizeTitle, QLabel#sizeMark).
        title->setObjectName(QStringLiteral("sizeTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(title);
        QLabel *mark = textLabel(TrainingCardTexts::recommended, TextStyle::caption2, QFont::Normal, std::nullopt,
                                 TextFlow::line);
        mark->setObjectName(QStringLiteral("sizeMark"));
        mark->setAlignment(Qt::AlignCenter);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(mark);
        // The accessible name carries only the size's label, without the mark.
        button->setAccessibleName(label(size));
        // Fixed keeps each button at the minimum size setValues gives it.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The size is captured by value per button; an empty callback is skipped rather than
        // called.
        connect(button, &QPushButton::clicked, this, [this, size] {
            if (m_onChoose)
                m_onChoose(size);
        });
        m_buttons[i] = button;
        m_recommendedMarks[i] = mark;
        buttons->addWidget(button);
    }
    row->addLayout(buttons);
    row->addStretch(1);
    stack->addLayout(row);
    stack->addWidget(m_description);
    stack->addWidget(m_recommendation);
    stack->addWidget(m_notPossible);
    // With m_shown still false this always draws: default Values choose base with no reasons and
    // no run, which fills the captions and runs the first restyle.
    setValues({});
}

QPushButton *ModelSizeSection::button(ModelSize size) const
{
    return m_buttons[size_t(size)];
}

void ModelSizeSection::setValues(const Values &values)
{
    // m_shown forces the first call through even when the values equal the default-constructed
    // m_values.
    const bool same = m_shown && values.chosen == m_values.chosen
        && values.recommendation.size == m_values.recommendation.size
        && values.recommendation.sentence == m_values.recommendation.sentence && values.reasons == m_values.reasons
        && values.running == m_values.running;
    if (same)
        return;
    m_shown = true;
    m_values = values;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // reasons[i] belongs to sizes[i]; for example a reason for turbo disables its button,
        // hides its mark even if turbo is recommended, and becomes its tooltip.
        const SizeButtonFace face = sizeButtonFace(sizes[i], values.chosen, values.recommendation.size,
                                                   values.reasons[i], values.running);
        m_buttons[i]->setEnabled(face.enabled);
        m_buttons[i]->setProperty("tinted", face.tinted);
        m_recommendedMarks[i]->setVisible(face.showsRecommended);
        // A button without "empfohlen" is as high as its label: the row centres them.
        m_buttons[i]->setMinimumSize(m_buttons[i]->layout()->sizeHint());
        setPlainToolTip(m_buttons[i], face.toolTip);
    }
    m_description->setText(sizeDescription(values.chosen));
    m_recommendation->setText(values.recommendation.sentence);
    // An empty sentence hides the line instead of leaving an empty gap.
    m_recommendation->setVisible(!values.recommendation.sentence.isEmpty());
    const std::optional<QString> notPossible = notPossibleLine(values.reasons);
    m_notPossible->setText(notPossible.value_or(QString()));
    m_notPossible->setVisible(notPossible.has_value());
    // Last, because restyle reads the "tinted" property and isEnabled just set above.
    restyle();
}

void ModelSizeSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The style sheets hold fixed colours taken from the palette, so they are rebuilt when it
    // changes.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ModelSizeSection::restyle()
{
    const QColor secondary = secondaryColor(palette());
    for (QLabel *label : {m_description, m_recommendation, m_notPossible})
        setTextColor(label, secondary);
    const QColor accent = Color::accent.resolved(this);
    const QColor text = palette().color(QPalette::WindowText);
    for (QPushButton *button : m_buttons) {
        // A bordered button of its own in both appearances; the chosen size is tinted in
        // the accent, frame and text, and keeps the tint while disabled during a run.
        // Its labels take their colours from here: a style sheet overrides their palettes.
        const bool tinted = button->property("tinted").toBool();
        const bool enabled = button->isEnabled();
        // With a fully opaque text colour an untinted button has a frame at alpha 0.22, or 0.12
        // when disabled; a tinted one keeps the full accent frame either way.
        const QColor frame = tinted ? accent : faded(text, enabled ? 0.22 : 0.12);
        const QColor fill = tinted ? faded(accent, 0.15) : faded(text, 0.06);
        const QColor pressed = tinted ? faded(accent, 0.3) : faded(text, 0.14);
        const QColor title = tinted ? accent : faded(text, enabled ? 1 : 0.45);
        // The mark uses the secondary colour on every button, tinted or not.
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; background-color: %2; }"
                                             "QPushButton:pressed { background-color: %3; }"
                                             "QLabel#sizeTitle { color: %4; background: transparent; }"
                                             "QLabel#sizeMark { color: %5; background: transparent; }")
                                  .arg(cssColor(frame), cssColor(fill), cssColor(pressed), cssColor(title),
                                       cssColor(secondary)));
    }
}

TrainingCard::TrainingCard(QWidget *dataList, std::function<void(ModelSize)> onChooseSize, QWidget *parent)
    : QWidget(parent),
      m_sizes(new ModelSizeSection(std::move(onChooseSize))),
      m_storage(textLabel(storageSentence(QString()), TextStyle::body, QFont::Normal, std::nullopt, TextFlow::wrapping))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 14, 18, 14);
    stack->setSpacing(12);
    auto *title = rowLayout(6);
    title->addWidget(textLabel(TrainingCardTexts::title, TextStyle::headline, QFont::Normal, std::nullopt, TextFlow::line));
    title->addWidget(new InfoButton(TrainingCardTexts::title, trainingCardInfoItems()));
    title->addStretch(1);
    stack->addLayout(title);
    // A null dataList is simply left out of the stack.
    if (dataList)
        stack->addWidget(dataList);
    stack->addWidget(m_sizes);
    // Selectable so the model name in the sentence can be copied.
    m_storage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    stack->addWidget(m_storage);
    // Grows with the available width; vertically it keeps at least its size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void TrainingCard::setModelName(const QString &name)
{
    // An empty name again shows "…"; any other string, blanks included, is inserted as given.
    m_storage->setText(storageSentence(name));
}

} // namespace Halvora
