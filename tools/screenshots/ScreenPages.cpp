/*
 * Assembles a page the way the app's windows lay one out: an optional header above a frameless
 * scroll area, holding a column of blocks on the theme background. The returned page has no
 * parent, so the caller owns it and everything laid into it.
 */
#include "ScreenPages.h"

#include "theme/TalvoTheme.h"
#include "widgets/OverlayScrollBar.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Halvora;

namespace Screenshots {

namespace {

class Background : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        // Fills the whole rect with the theme background resolved for this widget, so the outer
        // page and the scrolled content share one backdrop.
        QPainter(this).fillRect(rect(), Color::themeBackground.resolved(this));
    }
};

} // namespace

QWidget *windowPage(QWidget *header, const QList<QWidget *> &blocks, int spacing)
{
    auto *page = new Background;
    auto *stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (header)
        stack->addWidget(header);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the content's width follows the viewport. With the horizontal bar off, blocks
    // must wrap to that width rather than scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new OverlayScrollBar(scroll);
    auto *content = new Background;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 16, 28, 16);
    column->setSpacing(spacing);
    for (QWidget *block : blocks)
        column->addWidget(block);
    // The stretch keeps the blocks at the top when they are shorter than the viewport.
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    stack->addWidget(scroll, 1);
    return page;
}

QWidget *withHeight(QWidget *widget, int height)
{
    widget->setFixedHeight(height);
    return widget;
}

} // namespace Screenshots
