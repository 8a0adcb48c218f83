/*
 * Small helpers for building and emptying box layouts without margins. They also cover hiding
 * widgets without shifting their neighbours and showing widgets only once they have a parent.
 */
#include "BoxLayouts.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QVBoxLayout>
#include <QWidget>

namespace Halvora {

QHBoxLayout *rowLayout(int spacing)
{
    // The row has no parent yet; the caller adds it to a layout or sets it on a widget.
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return layout;
}

QVBoxLayout *plainStack(QWidget *owner, int spacing)
{
    auto *stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

QWidget *stackOf(const QList<QWidget *> &widgets, int spacing)
{
    auto *box = new QWidget;
    // plainStack() sets the layout on `box`, so the added widgets become children of `box`.
    QVBoxLayout *stack = plainStack(box, spacing);
    for (QWidget *widget : widgets)
        stack->addWidget(widget);
    return box;
}

void clearLayout(QBoxLayout *layout)
{
    // Taking index 0 until takeAt() returns null empties the layout from the front.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Kept with its parent, so it goes with it should that go first.
            widget->hide();
            widget->deleteLater();
        }
        // Nested box layouts are emptied first, so their widgets are also hidden and deleted
        // later.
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

void setVisibleInParent(QWidget *widget, bool visible)
{
    // Hiding always goes through, and so does showing a widget that already has a parent.
    if (visible && !widget->parentWidget())
        return;
    widget->setVisible(visible);
}

} // namespace Halvora
