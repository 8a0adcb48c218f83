#pragma once

#include <QList>
#include <QWidget>

namespace Screenshots {

// A window's content as the app lays it out: an optional bar at the top, then the page's
// blocks stacked in a scrolling column on the window's background.
QWidget *windowPage(QWidget *header, const QList<QWidget *> &blocks, int spacing = 12);

// A block of fixed height (a log pane).
QWidget *withHeight(QWidget *widget, int height);

} // namespace Screenshots
