#pragma once

#include <QList>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace Halvora {

// A horizontal row without margins, its items left-aligned and centred vertically; a
// negative spacing keeps the style's.
QHBoxLayout *rowLayout(int spacing = -1);

// A vertical stack without margins, set on `owner`.
QVBoxLayout *plainStack(QWidget *owner, int spacing);
// A new widget holding `widgets` one below the other, without margins.
QWidget *stackOf(const QList<QWidget *> &widgets, int spacing);

// Empties a layout; its widgets are deleted once control is back in the event loop, since
// the button whose click caused the rebuild may still be running its handler.
void clearLayout(QBoxLayout *layout);

// A widget that keeps its room in the layout while it is hidden, so that what follows
// does not move when it comes and goes.
void keepSizeWhenHidden(QWidget *widget);

// setVisible for a widget that belongs inside a parent. Without a parent it is hidden when
// asked but never shown: that would open it as a window of its own for a moment, and Qt
// takes a window shown as a reason to drop the quit that closing the last window asked
// for. A widget never hidden shows with the parent that takes it.
void setVisibleInParent(QWidget *widget, bool visible);

} // namespace Halvora
