/*
 * Checks how runs of styled text become rich-text markup and how runs are shortened to fit a
 * width. A helper lays the markup out in a text document and returns the text of each line, so the
 * tests can see where the layout breaks. Runs flagged as unbroken must keep their words together,
 * while only a run too wide for the line is elided.
 */
#include "simplemode/RunsLabel.h"

#include "TestSupport.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace Halvora;

namespace {

// The lines the markup falls into at `width`.
QStringList linesAt(const QString &markup, int width)
{
    // size() forces the layout; before it the blocks have no lines. Each line's text is cut from
    // its block by start and length.
    QTextDocument document;
    document.setHtml(markup);
    document.setTextWidth(width);
    document.size(); // lays the text out
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

} // namespace

// The second run is flagged by its trailing true and starts with two blanks. At widths from 60 to
// 400 in steps of 10, its words must never split across lines, and at some width the whole note
// must form the last line, joined by a no-break space, so a break can still fall in its leading
// blanks.
TEST(RunsLabel, AnUnbrokenRunNeverBreaksInsideButStillAfterItsLeadingBlanks)
{
    QFont font;
    const QList<TextRun> runs{{QStringLiteral("iCloud Drive › Familie › Talvo"), font, std::nullopt},
                              {QStringLiteral("  (nicht geteilt)"), font, std::nullopt, true}};
    const QString markup = runsMarkup(runs);
    const QString nbsp(QChar(0x00A0));
    bool moved = false;
    for (int width = 60; width <= 400; width += 10) {
        SCOPED_TRACE(width);
        const QStringList lines = linesAt(markup, width);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString &line : lines) {
            EXPECT_FALSE(line.trimmed().endsWith(QStringLiteral("(nicht"))) << line.toStdString();
            EXPECT_FALSE(line.trimmed().startsWith(QStringLiteral("geteilt)"))) << line.toStdString();
        }
        moved = moved || lines.last().trimmed() == QStringLiteral("(nicht") + nbsp + QStringLiteral("geteilt)");
    }
    EXPECT_TRUE(moved) << "at some width the note moves to a line of its own";
}

TEST(RunsLabel, RunsAreEscapedAndKeepTheirBlanks)
{
    // Markup characters are escaped, and a double blank becomes a no-break space plus a normal
    // one, so both survive HTML whitespace collapsing.
    const QString markup = runsMarkup({{QStringLiteral("<b>Zoë</b>  da"), QFont(), std::nullopt}});
    EXPECT_TRUE(markup.contains(QStringLiteral("&lt;b&gt;Zoë&lt;/b&gt;&nbsp; da")));
}

// A run of 100 identical letters cannot fit 200 pixels, so fittedRuns elides only it, with an
// ellipsis, to at most 200 by the font's metrics. The flagged note and the last run stay as they
// are, and at width 100000 the long run is kept whole.
TEST(RunsLabel, OnlyAPieceTooWideForTheLineGivesWayAndUnbrokenRunsStayWhole)
{
    const QString name(100, QChar(0x00D6));
    QFont font;
    const QList<TextRun> runs{{name, font, std::nullopt},
                              {QStringLiteral(" (aktuelles Modell vom 3. Mai 2024)"), font, std::nullopt, true},
                              {QStringLiteral(" Ilse"), font, std::nullopt}};
    const QList<TextRun> fitted = fittedRuns(runs, 200);
    ASSERT_EQ(fitted.size(), 3);
    EXPECT_TRUE(fitted[0].text.contains(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(fitted[0].text), 200);
    EXPECT_EQ(fitted[1].text, runs[1].text);
    EXPECT_EQ(fitted[2].text, runs[2].text);
    EXPECT_EQ(fittedRuns(runs, 100000)[0].text, name) << "with room enough the name shows whole";
}
