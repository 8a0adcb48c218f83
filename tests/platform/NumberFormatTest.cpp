/*
 * Checks that formatFixed always writes a decimal point, that formatFixedWithComma writes a comma,
 * and that formatGrouped puts dots between groups of three digits.
 */
#include "platform/NumberFormat.h"

#include <QLocale>

#include "TestSupport.h"

#include <clocale>
#include <limits>

using namespace Halvora;

TEST(NumberFormat, UsesAPointUnderAGermanLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both Qt's default locale and the C library locale are German, so a formatter that relied on
    // either would print a comma.
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    EXPECT_EQ(formatFixed(12.34, 1), QStringLiteral("12.3"));
    EXPECT_EQ(formatFixed(1234.5, 0), QStringLiteral("1234")); // round half to even, as printf
    // Rounding can carry into a new digit: 9.96 gives 10.0.
    EXPECT_EQ(formatFixed(9.96, 1), QStringLiteral("10.0"));
    // 3.25 is exact in binary, so half to even gives 3,2.
    EXPECT_EQ(formatFixedWithComma(3.25, 1), QStringLiteral("3,2"));

    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(previous);
}

TEST(NumberFormat, GroupsCountsTheGermanWay)
{
    struct Case {
        qint64 value;
        const char *text;
    };
    // The qint64 minimum is included because its magnitude is one more than the maximum.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {1234, "1.234"},
        {123456, "123.456"},
        {1234567, "1.234.567"},
        {-1234, "-1.234"},
        {-999, "-999"},
        {std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatGrouped(c.value), QString::fromLatin1(c.text));
    }
}
