#include "widgets/LogView.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

using namespace Halvora;

namespace {

QString lines(int from, int to)
{
    QString text;
    for (int i = from; i < to; ++i)
        text += QStringLiteral("Zeile %1 des Protokolls\n").arg(i);
    return text;
}

class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(400, 160);
        m_view.show();
    }
    int scroll() const { return m_view.verticalScrollBar()->value(); }
    int end() const { return m_view.verticalScrollBar()->maximum(); }
    // The rectangle of the line at `cursor`, in the pane's coordinates.
    QRect lineRect(const QTextCursor &cursor) const
    {
        return m_view.cursorRect(cursor).translated(m_view.viewport()->pos());
    }
    // The last line of the log: the one its final line break ends.
    QRect lastLineRect() const
    {
        QTextCursor last(m_view.document());
        last.movePosition(QTextCursor::End);
        last.movePosition(QTextCursor::PreviousCharacter);
        return lineRect(last);
    }
    QRect topLineRect() const { return lineRect(m_view.cursorForPosition(QPoint(0, 0))); }
    // Scrolled to the end, no empty room is left below the last line: it sits right
    // above the inset, less than a line more than that.
    void expectEndInView() const
    {
        EXPECT_EQ(scroll(), end());
        const int below = m_view.height() - 1 - lastLineRect().bottom();
        EXPECT_GE(below, LogView::inset);
        EXPECT_LT(below, LogView::inset + lastLineRect().height());
    }

    LogView m_view;
};

} // namespace

TEST_F(LogViewTest, NewTextBringsTheEndIntoViewAndTheSameTextLeavesTheScrollAlone)
{
    m_view.setText(lines(0, 200));
    EXPECT_GT(end(), 0);
    EXPECT_EQ(scroll(), end());

    // The user scrolls up; an unrelated refresh hands in the same log.
    m_view.verticalScrollBar()->setValue(10);
    m_view.setText(lines(0, 200));
    EXPECT_EQ(m_view.lastChange(), LogChange::unchanged);
    EXPECT_EQ(scroll(), 10);

    // A new line takes the user back to the end, and only the line is added.
    m_view.setText(lines(0, 201));
    EXPECT_EQ(m_view.lastChange(), LogChange::append);
    EXPECT_EQ(scroll(), end());
    EXPECT_EQ(m_view.text(), lines(0, 201));
}

TEST_F(LogViewTest, AnotherLogReplacesTheWholeText)
{
    m_view.setText(lines(0, 50));
    m_view.verticalScrollBar()->setValue(0);
    const QString other = QStringLiteral("Neuer Lauf\n") + lines(0, 60);
    m_view.setText(other);
    EXPECT_EQ(m_view.lastChange(), LogChange::replace);
    EXPECT_EQ(m_view.text(), other);
    EXPECT_EQ(scroll(), end());
    m_view.setText(QString());
    EXPECT_TRUE(m_view.text().isEmpty());
}

TEST_F(LogViewTest, AChangeInsideTheLogIsShownAfterLinesWereAdded)
{
    QString sameLength = lines(0, 60);
    sameLength.replace(QStringLiteral("Zeile 30 "), QStringLiteral("Zeile 3X "));
    const QString longer = sameLength + lines(60, 70);
    for (const QString &changed : {sameLength, longer}) {
        SCOPED_TRACE(changed.size());
        m_view.setText(lines(0, 50));
        m_view.setText(lines(0, 60));
        ASSERT_EQ(m_view.lastChange(), LogChange::append);
        m_view.verticalScrollBar()->setValue(0);
        m_view.setText(changed);
        EXPECT_EQ(m_view.lastChange(), LogChange::replace);
        EXPECT_EQ(m_view.text(), changed);
        EXPECT_EQ(scroll(), end());
    }
}

TEST_F(LogViewTest, AGrowingLogIsAppendedWhileItGrowsAndReplacedWhenItStartsOver)
{
    GrowingText log;
    log.append(lines(0, 50));
    m_view.setText(log);
    EXPECT_EQ(m_view.lastChange(), LogChange::replace);
    log.append(lines(50, 60));
    m_view.setText(log);
    EXPECT_EQ(m_view.lastChange(), LogChange::append);
    EXPECT_EQ(m_view.text(), lines(0, 60));
    EXPECT_EQ(scroll(), end());

    // An unrelated refresh leaves a user who scrolled up where they are.
    m_view.verticalScrollBar()->setValue(10);
    m_view.setText(log);
    EXPECT_EQ(m_view.lastChange(), LogChange::unchanged);
    EXPECT_EQ(scroll(), 10);

    // A new run: the same length as before, another text.
    log.clear();
    QString sameLength = lines(0, 60);
    sameLength.replace(QStringLiteral("Zeile 30 "), QStringLiteral("Zeile 3X "));
    log.append(sameLength);
    m_view.setText(log);
    EXPECT_EQ(m_view.lastChange(), LogChange::replace);
    EXPECT_EQ(m_view.text(), sameLength);
    EXPECT_EQ(scroll(), end());

    // Cleared: empty, and the next line is all there is.
    log.clear();
    m_view.setText(log);
    EXPECT_EQ(m_view.lastChange(), LogChange::replace);
    EXPECT_TRUE(m_view.text().isEmpty());
    log.append(u"Neuer Lauf\n");
    m_view.setText(log);
    EXPECT_EQ(m_view.lastChange(), LogChange::append);
    EXPECT_EQ(m_view.text(), QStringLiteral("Neuer Lauf\n"));
}

TEST_F(LogViewTest, APlainTextAndAGrowingLogTakeTurnsWithoutMixingUp)
{
    GrowingText log;
    log.append(lines(0, 20));
    m_view.setText(log);

    // The same text without a start changes nothing; another one is compared and replaced.
    m_view.setText(lines(0, 20));
    EXPECT_EQ(m_view.lastChange(), LogChange::unchanged);
    m_view.setText(QStringLiteral("Andere Zeile\n"));
    EXPECT_EQ(m_view.lastChange(), LogChange::replace);

    // The growing log comes back longer: the pane no longer shows its start, so all of it.
    log.append(lines(20, 30));
    m_view.setText(log);
    EXPECT_EQ(m_view.lastChange(), LogChange::replace);
    EXPECT_EQ(m_view.text(), lines(0, 30));

    // Another growing log of the same length is another text.
    GrowingText other;
    other.append(lines(100, 130).first(log.text().size()));
    m_view.setText(other);
    EXPECT_EQ(m_view.lastChange(), LogChange::replace);
    EXPECT_EQ(m_view.text(), other.text());
}

TEST_F(LogViewTest, AtTheEndTheLastLineSitsAboveTheInset)
{
    for (const int height : {80, 160, 197, 220}) {
        SCOPED_TRACE(height);
        m_view.resize(400, height);
        m_view.setText(lines(0, 100 + height));
        expectEndInView();
        // The top line is seen whole, below the inset.
        EXPECT_GE(topLineRect().top(), LogView::inset);
        EXPECT_LT(topLineRect().top(), LogView::inset + lastLineRect().height());
    }
}

TEST_F(LogViewTest, TheScrollerShowsTheShareOfTheLinesInView)
{
    m_view.setText(lines(0, 200));
    const QScrollBar *bar = m_view.verticalScrollBar();
    const int lineHeight = lastLineRect().height();
    EXPECT_EQ(bar->pageStep(), (lastLineRect().bottom() + 1 - topLineRect().top()) / lineHeight);
    // The empty line after the final line break is no line of the log.
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 200);
    // Text added to the last line, and a line after it, are counted as they come.
    m_view.setText(lines(0, 200) + QStringLiteral("Ende"));
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 201);
    m_view.setText(lines(0, 200) + QStringLiteral("Ende\n"));
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 201);
    m_view.setText(lines(0, 200) + QStringLiteral("Ende\nmehr"));
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 202);
    EXPECT_EQ(scroll(), end());
}

TEST_F(LogViewTest, APaneThatFollowsTheLogKeepsItsEndInViewWhenItsLinesWrapAnew)
{
    m_view.setText(lines(0, 100) + QString(300, QLatin1Char('x')) + QLatin1Char('\n'));
    for (const int width : {200, 600}) {
        SCOPED_TRACE(width);
        m_view.resize(width, 160);
        expectEndInView();
    }

    // A pane the user scrolled up stays where it is.
    m_view.verticalScrollBar()->setValue(10);
    m_view.resize(300, 160);
    EXPECT_EQ(scroll(), 10);
}

TEST_F(LogViewTest, TextCanBeSelectedAndCopiedButNotTyped)
{
    m_view.setText(QStringLiteral("FEHLER: <b>kein</b> Speicher\n"));
    QTest::keyClick(&m_view, Qt::Key_X);
    EXPECT_EQ(m_view.text(), QStringLiteral("FEHLER: <b>kein</b> Speicher\n"));
    m_view.selectAll();
    m_view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("FEHLER: <b>kein</b> Speicher\n"));
    EXPECT_TRUE(m_view.isReadOnly());
    EXPECT_EQ(m_view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(m_view.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    const QFontMetricsF metrics(m_view.font());
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("iiiiii")),
                     metrics.horizontalAdvance(QStringLiteral("MMMMMM")));
}
