/*
 * Checks that GermanDates writes times and dates in fixed German forms under any locale, counts
 * calendar days rather than elapsed hours, and converts UTC to local time first.
 */
#include "platform/GermanDates.h"

#include "TestSupport.h"

#include <QLocale>

using namespace Halvora;

namespace {

// Builds a QDateTime in local time from its parts.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

TEST(GermanDates, FixedFormsWhateverTheLocale)
{
    const QLocale previous;
    // An English default locale makes any locale-driven formatting show up as a mismatch.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime when = local(2024, 5, 3, 14, 5);
    EXPECT_EQ(GermanDates::time(when), QStringLiteral("14:05"));
    EXPECT_EQ(GermanDates::time(local(2024, 5, 3, 9, 5)), QStringLiteral("09:05"));
    EXPECT_EQ(GermanDates::dayMonth(when), QStringLiteral("03.05."));
    EXPECT_EQ(GermanDates::date(when), QStringLiteral("03.05.2024"));
    // Restores the default locale so later tests keep theirs.
    QLocale::setDefault(previous);
}

TEST(GermanDates, DayAndTimeCountsCalendarDays)
{
    // Half past midnight: 23:59 the evening before is only 31 minutes back yet counts as
    // yesterday, and 00:00 on 28 February is more than 24 hours back but is still yesterday.
    const QDateTime now = local(2025, 3, 1, 0, 30);
    const struct {
        const char *name;
        QDateTime date;
        const char *expected;
    } cases[] = {
        {"earlier today", local(2025, 3, 1, 0, 5), "heute 00:05"},
        {"later today", local(2025, 3, 1, 22, 0), "heute 22:00"},
        {"yesterday, just before midnight", local(2025, 2, 28, 23, 59), "gestern 23:59"},
        {"yesterday, first minute", local(2025, 2, 28, 0, 0), "gestern 00:00"},
        {"two days ago", local(2025, 2, 27, 23, 59), "27.02. 23:59"},
        {"another year", local(2023, 5, 3, 14, 5), "03.05. 14:05"},
        {"tomorrow", local(2025, 3, 2, 8, 0), "02.03. 08:00"},
    };
    // Beyond yesterday, and for future days, the form is day.month. plus the time, with no year.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GermanDates::dayAndTime(c.date, now), QString::fromUtf8(c.expected));
    }
}

TEST(GermanDates, UtcTimesAreShownInLocalTime)
{
    const QDateTime localTime = local(2024, 5, 3, 14, 5);
    // A UTC value is shown, and counted in days, in local time.
    EXPECT_EQ(GermanDates::time(localTime.toUTC()), QStringLiteral("14:05"));
    EXPECT_EQ(GermanDates::daysBefore(localTime.toUTC(), localTime), 0);
}
