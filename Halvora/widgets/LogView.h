#pragma once

#include "LogViewContent.h"

#include <QPlainTextEdit>

namespace Halvora {

// The read-only log pane: small monospaced text on a faint rounded background, wrapped
// at the pane's width, selectable and copyable. Every change of the text brings its end
// into view; the same text set again leaves the pane and its scroll position alone.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr double fontPoints = 11;
    static constexpr int inset = 8;
    static constexpr int cornerRadius = 8;

    explicit LogView(QWidget *parent = nullptr);

    // The whole log. A log that continues the shown one is laid out only for its new part.
    void setText(const QString &text);
    QString text() const { return toPlainText(); }

    // How the last setText() came to the new text.
    LogChange lastChange() const { return m_lastChange; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void hideEmptyLastLine();
    void fitWholeLines();
    void scrollToEnd();

    // The shown text in a string of the pane's own: sharing the owner's string would make
    // the owner copy its whole log at its next append.
    QString m_shown;
    LogChange m_lastChange = LogChange::unchanged;
};

} // namespace Halvora
