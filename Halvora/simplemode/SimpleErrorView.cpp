/*
 * Builds the error screen's widgets from a `SimpleErrorInputs`: a header, three titled sections, a
 * large main button, and a row of support, optional second and back buttons. Each call to
 * `setInputs` discards the whole widget tree and builds it anew through `rebuild`. The button
 * getters therefore point to the newest buttons only. Clicks are passed on to the callbacks held
 * in the current inputs.
 */
#include "SimpleErrorView.h"

#include "RunsLabel.h"
#include "SimplePageColumn.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "widgets/BoxLayouts.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

bool SimpleErrorInputs::showsSameAs(const SimpleErrorInputs &o) const
{
    // Function members are left out of the comparison because `std::function` has no equality.
    return subtitle == o.subtitle && whatHappened == o.whatHappened && aboutModel == o.aboutModel && help == o.help &&
           mainTitle == o.mainTitle && secondTitle == o.secondTitle;
}

namespace {

void call(const std::function<void()> &action)
{
    // An empty callback makes its button do nothing instead of throwing `std::bad_function_call`.
    if (action)
        action();
}

} // namespace

SimpleErrorView::SimpleErrorView(SimpleErrorInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    // The outer layout is made once and holds only the current content page; `rebuild` swaps that
    // page.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SimpleErrorView::setInputs(SimpleErrorInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

void SimpleErrorView::rebuild()
{
    // `deleteLater` defers the deletion to the event loop. A `setInputs` called from one of the
    // old buttons' click handlers therefore does not destroy the button while its signal is still
    // running. `hide` takes the old page off screen at once.
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    auto *page = new SimplePageColumn;
    m_content = page;
    layout()->addWidget(page);
    QVBoxLayout *stack = page->stack();
    const QColor secondary = secondaryColor(palette());
    const QFont base = systemFont(font(), 16);

    auto *header = new QWidget;
    auto *headerStack = new QVBoxLayout(header);
    headerStack->setContentsMargins(0, 0, 0, 0);
    headerStack->setSpacing(4);
    headerStack->addWidget(symbolText(QStringLiteral("exclamationmark.circle.fill"), Color::systemRed.resolved(this),
                                      QStringLiteral("Das Training hat nicht geklappt"),
                                      systemFont(font(), 22, QFont::DemiBold)));
    headerStack->addWidget(textLabel(m_inputs.subtitle, systemFont(font(), 15), secondary, TextFlow::wrapping));
    stack->addWidget(header);

    // Each section is a bold title over its content, added to the page's stack in call order.
    const auto section = [&](const QString &title, QWidget *content) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(textLabel(title, systemFont(font(), 18, QFont::DemiBold), std::nullopt, TextFlow::wrapping));
        column->addWidget(content);
        stack->addWidget(box);
    };
    section(QStringLiteral("Was passiert ist"), textLabel(m_inputs.whatHappened, base, std::nullopt, TextFlow::wrapping));
    auto *model = new RoundedBox(10, [](const QWidget *widget) { return Color::systemGreen.resolved(widget); }, 0.12);
    model->stack()->setContentsMargins(12, 12, 12, 12);
    model->stack()->addWidget(symbolText(QStringLiteral("checkmark.shield.fill"), Color::systemGreen.resolved(this),
                                         m_inputs.aboutModel, systemFont(font(), 15)));
    section(QStringLiteral("Was mit deinem Modell ist"), model);
    section(QStringLiteral("Was jetzt hilft"), textLabel(m_inputs.help, base, std::nullopt, TextFlow::wrapping));

    m_main = styledButton(m_inputs.mainTitle, ButtonStyle::prominent, Color::themeOrange(), ControlSize::large);
    m_main->setFont(systemFont(font(), 20, QFont::DemiBold));
    m_main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes the main button taller by 24 points over its natural height while keeping a fixed
    // height policy.
    m_main->setMinimumHeight(m_main->sizeHint().height() + 24);
    // The lambda reads `m_inputs` at click time, not at build time.
    connect(m_main, &QPushButton::clicked, this, [this] { call(m_inputs.onMain); });
    stack->addWidget(m_main);

    auto *buttons = rowLayout(8);
    m_support = styledButton(QStringLiteral("Mail an Support"), ButtonStyle::bordered);
    setButtonSymbol(m_support, QStringLiteral("envelope"));
    connect(m_support, &QPushButton::clicked, this, [this] { call(m_inputs.onSupport); });
    buttons->addWidget(m_support);
    // Reset on every rebuild, so `secondButton()` returns null whenever the inputs have no second
    // title.
    m_second = nullptr;
    if (m_inputs.secondTitle) {
        m_second = styledButton(*m_inputs.secondTitle, ButtonStyle::bordered);
        connect(m_second, &QPushButton::clicked, this, [this] { call(m_inputs.onSecond); });
        buttons->addWidget(m_second);
    }
    // The stretch pushes the back button to the right end of the row, apart from support and
    // second.
    buttons->addStretch(1);
    m_back = styledButton(QStringLiteral("Zurück"), ButtonStyle::prominent, Color::themeOrange());
    connect(m_back, &QPushButton::clicked, this, [this] { call(m_inputs.onBack); });
    buttons->addWidget(m_back);
    stack->addLayout(buttons);
}

} // namespace Halvora
