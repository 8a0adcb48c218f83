#pragma once

#include "ComparisonContent.h"

#include <QWidget>

class QLabel;

namespace Halvora {

// The new model against its predecessor: the heading, the three score rows coloured by
// better or worse, and the recordings where the two differ, in the order they came.
class ComparisonView : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonView(const ModelComparison &comparison, QWidget *parent = nullptr);

    // The new value of each score row, in row order.
    QList<QLabel *> newValueLabels() const { return m_newValues; }

private:
    QList<QLabel *> m_newValues;
};

// The colour of a tone over `widget`'s palette.
QColor comparisonColor(ComparisonTone tone, const QWidget *widget);

} // namespace Halvora
