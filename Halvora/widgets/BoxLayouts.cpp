#include "BoxLayouts.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QWidget>

namespace Halvora {

QHBoxLayout *rowLayout(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return layout;
}

void clearLayout(QBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Kept with its parent, so it goes with it should that go first.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout()) {
            if (auto *box = qobject_cast<QBoxLayout *>(inner))
                clearLayout(box);
        }
        delete item;
    }
}

void keepSizeWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace Halvora
