#include "SimplePageColumn.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// Asks for the whole 760 points, so that the centring layout gives it all the room there
// is up to that width.
class Column : public QWidget {
public:
    QSize sizeHint() const override
    {
        return {SimplePageColumn::maximumWidth, QWidget::sizeHint().height()};
    }
};

} // namespace

SimplePageColumn::SimplePageColumn(QWidget *parent)
    : QWidget(parent), m_column(new Column), m_stack(new QVBoxLayout(m_column))
{
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    centre->setSpacing(0);
    m_column->setMaximumWidth(maximumWidth);
    m_column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Stretches on both sides rather than an alignment: an aligned item gets only its
    // preferred height, which for wrapping text is not the height at the column's width.
    centre->addStretch(1);
    centre->addWidget(m_column);
    centre->addStretch(1);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(spacing);
    m_stack->setAlignment(Qt::AlignTop);
}

} // namespace Halvora
