#pragma once

#include "LogViewContent.h"

#include "platform/GrowingText.h"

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

    // The whole log, compared with the shown text: a log that continues it is laid out
    // only for its new part.
    void setText(const QString &text);
    // The whole log of an owner that only appends to it or starts it over: within one
    // start only its new part is read, so a line costs alike however long the log is.
    void setText(const GrowingText &log);
    QString text() const { return toPlainText(); }

    // How the last setText() came to the new text.
    LogChange lastChange() const { return m_lastChange; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void hideEmptyLastLine();
    void fitWholeLines();
    // Brings the pane from the shown text, of which `text` keeps the first `shownLength`
    // characters when it is appended, to `text`.
    void applyChange(LogChange change, const QString &text, qsizetype shownLength);
    void scrollToEnd();

    // How much of a growing text is shown; none when the shown text came without a start.
    std::optional<LogPlace> m_place;
    LogChange m_lastChange = LogChange::unchanged;
};

} // namespace Halvora
