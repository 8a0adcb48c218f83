#include "platform/NumberFormat.h"

#include <QLocale>

#include "TestSupport.h"

#include <clocale>

using namespace Halvora;

TEST(NumberFormat, UsesAPointUnderAGermanLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    EXPECT_EQ(formatFixed(12.34, 1), QStringLiteral("12.3"));
    EXPECT_EQ(formatFixed(1234.5, 0), QStringLiteral("1234")); // round half to even, as printf
    EXPECT_EQ(formatFixed(9.96, 1), QStringLiteral("10.0"));
    EXPECT_EQ(formatFixedWithComma(3.25, 1), QStringLiteral("3,2"));

    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(previous);
}
