#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace Halvora {

// Dates and times in the German forms the texts of the app use, in local time and
// independent of the user's locale settings.
namespace GermanDates {

// The current time; tests hand in a fixed one.
using Clock = std::function<QDateTime()>;
QDateTime systemNow();

// "14:05": 24-hour hours and minutes.
QString time(const QDateTime &dateTime);
// "03.05.": two-digit day and month, each followed by a full stop.
QString dayMonth(const QDateTime &dateTime);
// "03.05.2024".
QString date(const QDateTime &dateTime);

// Calendar days from `dateTime` to `now` in local time: 0 today, 1 yesterday, negative
// for a later day.
qint64 daysBefore(const QDateTime &dateTime, const QDateTime &now);

// "heute 09:05", "gestern 23:59", else "03.05. 14:05" (no year).
QString dayAndTime(const QDateTime &dateTime, const QDateTime &now);

} // namespace GermanDates

} // namespace Halvora
