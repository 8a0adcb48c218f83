/*
 * Formats dates and times with one German locale after turning each into local time, so the text
 * ignores the user's own locale; dayAndTime picks "heute", "gestern" or the day and month from the
 * calendar-day gap that daysBefore computes.
 */
#include "platform/GermanDates.h"

#include <QLocale>

namespace Halvora::GermanDates {

namespace {

const QLocale &german()
{
    // Made once on first use; the C++ rules for local statics make that first use thread-safe.
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

QString formatted(const QDateTime &dateTime, const QString &pattern)
{
    return german().toString(dateTime.toLocalTime(), pattern);
}

} // namespace

QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

QString time(const QDateTime &dateTime)
{
    return formatted(dateTime, QStringLiteral("HH:mm"));
}

QString dayMonth(const QDateTime &dateTime)
{
    return formatted(dateTime, QStringLiteral("dd.MM."));
}

QString date(const QDateTime &dateTime)
{
    return formatted(dateTime, QStringLiteral("dd.MM.yyyy"));
}

qint64 daysBefore(const QDateTime &dateTime, const QDateTime &now)
{
    // Counts calendar dates, not 24-hour spans: 23:59 on one day against 00:01 on the next gives
    // 1, so dayAndTime shows "gestern".
    return dateTime.toLocalTime().date().daysTo(now.toLocalTime().date());
}

QString dayAndTime(const QDateTime &dateTime, const QDateTime &now)
{
    switch (daysBefore(dateTime, now)) {
    case 0:
        return QStringLiteral("heute ") + time(dateTime);
    case 1:
        return QStringLiteral("gestern ") + time(dateTime);
    default:
        return dayMonth(dateTime) + QLatin1Char(' ') + time(dateTime);
    }
}

} // namespace Halvora::GermanDates
