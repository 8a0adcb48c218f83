#include "LogView.h"

#include "TextStyle.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace Halvora {

namespace {

// The height of a line as the pane lays its text out, in whole pixels where the font's
// own metrics are fractional.
qreal laidOutLineHeight(const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(QStringLiteral("M"), font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    return line.height();
}

} // namespace

LogView::LogView(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(systemFont(font(), fontPoints, QFont::Normal, FontDesign::monospaced));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(false);
    // The inset lies around the viewport (fitWholeLines), so that the end of the log
    // meets it exactly; the document's own margin would be counted twice there.
    document()->setDocumentMargin(0);
    // Black at 5 %: a shade darker than the card in light and in dark surroundings. The
    // scroller is a slim knob over the background, seen alike in both appearances.
    setStyleSheet(QStringLiteral(
                      "QPlainTextEdit { background-color: rgba(0, 0, 0, 13); border: none; border-radius: %1px; }"
                      "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px 4px 0px; }"
                      "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 150); border-radius: 4px;"
                      " min-height: 24px; }"
                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                      .arg(cornerRadius));
    fitWholeLines();
}

void LogView::setText(const QString &text)
{
    // The document is the only copy of the shown text.
    const QString shown = toPlainText();
    const LogChange change = logChange(shown, text);
    if (change != LogChange::unchanged)
        m_place.reset();
    applyChange(change, text, shown.size());
}

void LogView::setText(const GrowingText &log)
{
    const LogPlace now{log.start(), log.text().size()};
    const qsizetype shownLength = m_place ? m_place->length : 0;
    const LogChange change = logChange(m_place, now);
    m_place = now;
    applyChange(change, log.text(), shownLength);
}

void LogView::applyChange(LogChange change, const QString &text, qsizetype shownLength)
{
    m_lastChange = change;
    switch (change) {
    case LogChange::unchanged:
        return;
    case LogChange::append: {
        const QString added = text.sliced(shownLength);
        document()->lastBlock().setVisible(true);
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        // One layout pass for the new text and the hidden line after it.
        end.beginEditBlock();
        end.insertText(added);
        hideEmptyLastLine();
        end.endEditBlock();
        break;
    }
    case LogChange::replace:
        setPlainText(text);
        hideEmptyLastLine();
        break;
    }
    scrollToEnd();
}

void LogView::resizeEvent(QResizeEvent *event)
{
    // A pane that follows the log keeps following it when its lines wrap anew.
    QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QPlainTextEdit::resizeEvent(event);
    fitWholeLines();
    if (atEnd)
        scrollToEnd();
}

// A log's last line ends with a line break; the empty line after it would sit below the
// end of the log.
void LogView::hideEmptyLastLine()
{
    QTextBlock last = document()->lastBlock();
    if (last == document()->firstBlock() || last.length() > 1)
        return;
    last.setVisible(false);
    document()->markContentsDirty(last.position(), last.length());
}

// The pane scrolls by whole lines, from a line at the top of the viewport. A viewport as
// high as whole lines ends the log right above the inset; what is left over is shared
// between the insets above and below.
void LogView::fitWholeLines()
{
    const qreal lineHeight = laidOutLineHeight(font(), viewport());
    const QMargins current = viewportMargins();
    const int room = viewport()->height() + current.top() + current.bottom() - 2 * inset;
    // The pane counts a line as shown when it ends a pixel above the viewport's bottom.
    const int spare = room > 0 ? int(std::fmod(room - 1, lineHeight)) : 0;
    const QMargins margins(inset, inset + spare / 2, inset, inset + spare - spare / 2);
    if (margins != current)
        setViewportMargins(margins);
}

void LogView::scrollToEnd()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace Halvora
