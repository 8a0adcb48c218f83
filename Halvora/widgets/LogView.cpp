#include "LogView.h"

#include "TextStyle.h"

#include <QScrollBar>
#include <QTextCursor>

namespace Halvora {

LogView::LogView(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(systemFont(font(), fontPoints, QFont::Normal, FontDesign::monospaced));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(inset);
    // Black at 5 %: a shade darker than the card in light and in dark surroundings.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: rgba(0, 0, 0, 13); border: none;"
                                 " border-radius: %1px; }")
                      .arg(cornerRadius));
}

void LogView::setText(const QString &text)
{
    m_lastChange = logChange(m_shown, text);
    switch (m_lastChange) {
    case LogChange::unchanged:
        return;
    case LogChange::append: {
        const QString added = text.sliced(m_shown.size());
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(added);
        m_shown.append(added);
        break;
    }
    case LogChange::replace:
        setPlainText(text);
        m_shown = QString(text.constData(), text.size());
        break;
    }
    scrollToEnd();
}

void LogView::scrollToEnd()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace Halvora
