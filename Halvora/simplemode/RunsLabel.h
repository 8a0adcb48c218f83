#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace Halvora {

// One piece of a text that flows as one paragraph: its own font and colour. An unbroken
// run may move to the next line as a whole after its leading blanks, never break inside.
struct TextRun {
    QString text;
    QFont font;
    std::optional<QColor> color;
    bool unbroken = false;
};

// The runs as markup, each escaped, so a name from the phone never becomes markup itself.
QString runsMarkup(const QList<TextRun> &runs);

// The runs with each piece that has no place to break and is wider than `width`
// shortened in its middle; unbroken runs stay whole.
QList<TextRun> fittedRuns(QList<TextRun> runs, int width);

// A wrapping label of the runs: they wrap as one text, so a second run follows the first
// where it ends instead of standing apart in a column of its own. A piece too wide for
// the label, such as a long name, gives way in its middle, and the whole text is the
// label's tooltip then.
QLabel *runsLabel(const QList<TextRun> &runs);

// A symbol before a wrapping text in `font`, the symbol on the text's first line.
QWidget *symbolText(const QString &symbol, const QColor &symbolColor, const QString &text, const QFont &font,
                    std::optional<QColor> textColor = std::nullopt);

} // namespace Halvora
