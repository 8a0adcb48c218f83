/*
 * Checks the font helpers: styled sizes and weights scale with a base font, and system fonts take
 * their design. It also checks that labels and tooltips show text literally, and that each text
 * flow sets wrapping, alignment and vertical size policy.
 */
#include "widgets/TextStyle.h"

#include "TestSupport.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTextDocument>

#include <memory>

using namespace Halvora;

TEST(TextStyle, SizesFollowTheBodyFont)
{
    struct Case {
        TextStyle style;
        double points;
        QFont::Weight weight;
    };
    // Sizes are listed for a 13-point body; each style's default weight is listed beside it.
    const Case cases[] = {
        {TextStyle::body, 13, QFont::Normal},    {TextStyle::headline, 13, QFont::Bold},
        {TextStyle::callout, 12, QFont::Normal}, {TextStyle::subheadline, 11, QFont::Normal},
        {TextStyle::caption, 10, QFont::Normal}, {TextStyle::caption2, 10, QFont::Normal},
        {TextStyle::title2, 17, QFont::Normal},  {TextStyle::largeTitle, 26, QFont::Normal},
        {TextStyle::title, 22, QFont::Normal},   {TextStyle::title3, 15, QFont::Normal},
        {TextStyle::footnote, 10, QFont::Normal},
    };
    QFont base;
    // A 26-point base is twice 13, so every expected size doubles; title2's 17, for example,
    // becomes 34.
    base.setPointSizeF(26);
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const QFont font = styledFont(base, c.style);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 2 * c.points);
        EXPECT_EQ(font.weight(), c.weight);
        // An explicit weight overrides the style's own, here for headline's Bold as well.
        EXPECT_EQ(styledFont(base, c.style, QFont::Medium).weight(), QFont::Medium);
    }
}

TEST(TextStyle, LabelsShowTheirTextAsPlainText)
{
    const QString markup = QStringLiteral("<b>Ilse</b> & Jo");
    // Both overloads, with a style and with a plain font, must leave the markup as literal text.
    const std::unique_ptr<QLabel> styled(textLabel(markup, TextStyle::caption, QFont::Normal, QColor(Qt::red)));
    const std::unique_ptr<QLabel> plain(textLabel(markup, QFont()));
    for (const QLabel *label : {styled.get(), plain.get()}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), markup);
    }
    EXPECT_EQ(styled->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(TextStyle, SystemFontsScaleLikeTheStylesAndTakeTheirDesign)
{
    QFont base;
    base.setPointSizeF(26);
    // The same factor of two applies: a 30-point request becomes 60 and an 11-point one 22.
    const QFont title = systemFont(base, 30, QFont::Bold, FontDesign::rounded);
    EXPECT_DOUBLE_EQ(title.pointSizeF(), 60);
    EXPECT_EQ(title.weight(), QFont::Bold);
    const QFont log = systemFont(base, 11, QFont::Normal, FontDesign::monospaced);
    EXPECT_DOUBLE_EQ(log.pointSizeF(), 22);
    // Monospaced as a reader sees it: every character takes the same room.
    const QFontMetricsF metrics(log);
    const qreal wide = metrics.horizontalAdvance(QStringLiteral("MMMMMM"));
    EXPECT_GT(wide, 0);
    // Narrow, wide, punctuation, umlaut, digit, space and ß must all advance exactly as far as six
    // 'M's.
    for (const QString &same : {QStringLiteral("iiiiii"), QStringLiteral("......"), QStringLiteral("WWWWWW"),
                                QStringLiteral("ä1 l:ß")}) {
        SCOPED_TRACE(same.toStdString());
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(same), wide);
    }
}

TEST(TextStyle, ToolTipsShowOutsideTextAsWritten)
{
    QWidget widget;
    const QString name = QStringLiteral("<b>Ilse</b> & <i>Jo");
    // The tooltip is stored as rich text that renders back to the exact name, so its tags and
    // ampersand show instead of acting as markup.
    setPlainToolTip(&widget, name);
    QTextDocument shown;
    shown.setHtml(widget.toolTip());
    EXPECT_EQ(shown.toPlainText(), name);
    EXPECT_TRUE(Qt::mightBeRichText(widget.toolTip()));
    // An empty name clears the tooltip instead of storing an empty rich-text wrapper.
    setPlainToolTip(&widget, QString());
    EXPECT_TRUE(widget.toolTip().isEmpty());
}

TEST(TextStyle, TheFlowDecidesWrappingAndWhereExtraHeightGoes)
{
    struct Case {
        TextFlow flow;
        bool wraps;
        Qt::Alignment alignment;
        QSizePolicy::Policy vertical;
    };
    // Only `paragraph` aligns to the top and takes extra height through `Minimum`; `wrapping`
    // wraps but stays vertically centred.
    const Case cases[] = {
        {TextFlow::line, false, Qt::AlignLeft | Qt::AlignVCenter, QSizePolicy::Preferred},
        {TextFlow::elided, false, Qt::AlignLeft | Qt::AlignVCenter, QSizePolicy::Preferred},
        {TextFlow::wrapping, true, Qt::AlignLeft | Qt::AlignVCenter, QSizePolicy::Preferred},
        {TextFlow::paragraph, true, Qt::AlignLeft | Qt::AlignTop, QSizePolicy::Minimum},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flow));
        const std::unique_ptr<QLabel> label(textLabel(QStringLiteral("Ilse"), QFont(), std::nullopt, c.flow));
        EXPECT_EQ(label->wordWrap(), c.wraps);
        EXPECT_EQ(label->alignment(), c.alignment);
        EXPECT_EQ(label->sizePolicy().verticalPolicy(), c.vertical);
    }
    // Styled labels are paragraphs unless told otherwise.
    const std::unique_ptr<QLabel> styled(textLabel(QStringLiteral("Ilse"), TextStyle::body));
    EXPECT_EQ(styled->alignment(), Qt::AlignLeft | Qt::AlignTop);
}
