/*
 * Checks that a GrowingText keeps one start value while text is appended, and takes a fresh start
 * on every clear that no other text shares.
 */
#include "platform/GrowingText.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(GrowingText, KeepsItsStartWhileItGrowsAndTakesANewOneWhenItStartsOver)
{
    GrowingText log;
    const quint64 first = log.start();
    log.append(u"Zeile 1\n");
    log.append(u"Zeile 2\n");
    EXPECT_EQ(log.text(), QStringLiteral("Zeile 1\nZeile 2\n"));
    EXPECT_EQ(log.start(), first);

    // Clearing begins a new text, so the start changes.
    log.clear();
    EXPECT_TRUE(log.text().isEmpty());
    EXPECT_NE(log.start(), first);
    // Also an empty text starts over.
    const quint64 second = log.start();
    // Clearing an already empty text still yields a new start.
    log.clear();
    EXPECT_NE(log.start(), second);
    EXPECT_NE(log.start(), first);
}

TEST(GrowingText, NoTwoTextsShareAStart)
{
    GrowingText one;
    GrowingText other;
    EXPECT_NE(one.start(), other.start());
    one.clear();
    EXPECT_NE(one.start(), other.start());
    other.clear();
    EXPECT_NE(one.start(), other.start());
}
