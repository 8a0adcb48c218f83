/*
 * Builds per-person views of the training history. historyEntries loads every entry, sorts them by
 * date and keeps those whose person matches case-insensitively. lastThreeEntries and
 * learningCurveCSV build on that list, so their rows stay in date order. bestEntry ranks any list
 * by entryScore.
 */
#include "LearningCurve.h"

#include "TextCompare.h"
#include "platform/NumberFormat.h"

#include <QStringList>

#include <algorithm>

namespace Halvora::LearningCurve {

using TrainingHistory::Entry;

namespace {

// An absent value becomes an empty field, so every CSV row keeps the header's column count.
QString optionalFixed(const std::optional<double> &value, int decimals)
{
    return value ? formatFixed(*value, decimals) : QString();
}

} // namespace

QList<Entry> historyEntries(const QString &person)
{
    QList<Entry> entries = TrainingHistory::load();
    TrainingHistory::sortByDate(entries);
    const QString key = person.toLower();
    // The removal keeps the sorted order of the remaining entries.
    entries.removeIf([&key](const Entry &entry) { return !equalIgnoringCase(entry.person, key); });
    return entries;
}

QList<Entry> lastThreeEntries(const QString &person)
{
    const QList<Entry> entries = historyEntries(person);
    // Three or fewer entries come back whole; otherwise mid takes the last three, e.g. five
    // entries give indices 2 to 4.
    if (entries.size() < 4)
        return entries;
    return entries.mid(entries.size() - 3);
}

double entryScore(const Entry &entry)
{
    double sum = 0;
    int count = 0;
    for (const std::optional<double> &error : {entry.testWordsError, entry.testSentencesError}) {
        if (!error)
            continue;
        // Each error counts as 100 minus the error, held to 0…100: errors of 10 and 30 give (90 +
        // 70) / 2 = 80, a negative error counts as 100, and one above 100 counts as 0.
        sum += std::clamp(100.0 - *error, 0.0, 100.0);
        ++count;
    }
    return count == 0 ? 0.0 : sum / count;
}

std::optional<Entry> bestEntry(const QList<Entry> &entries)
{
    if (entries.isEmpty())
        return std::nullopt;
    qsizetype best = 0;
    double bestScore = entryScore(entries.first());
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const double score = entryScore(entries.at(i));
        // Strict less-than keeps the earlier entry on a tie.
        if (bestScore < score) {
            best = i;
            bestScore = score;
        }
    }
    return entries.at(best);
}

QString csvText(const QList<Entry> &entries)
{
    QStringList lines{QStringLiteral(
        "Datum;Modell;Groesse;Aufnahmen;MinutenSprache;Saetze;FehlerWoerter;FehlerSaetze;"
        "FehlerPruefliste;FehlerZurueckgehalten;TrainingMinuten")};
    for (const Entry &entry : entries) {
        // The fields follow the header's order, and the date is the UTC calendar day.
        const QStringList fields{
            entry.date.toUTC().date().toString(Qt::ISODate),
            entry.model,
            entry.sizeOrTiny(),
            QString::number(entry.recordings),
            optionalFixed(entry.audioMinutes, 1),
            entry.sentences ? QString::number(*entry.sentences) : QString(),
            optionalFixed(entry.testWordsError, 1),
            optionalFixed(entry.testSentencesError, 1),
            optionalFixed(entry.testListError, 1),
            optionalFixed(entry.validationError, 1),
            optionalFixed(entry.trainMinutes, 0),
        };
        lines.append(fields.join(QLatin1Char(';')));
    }
    // The final join adds a line feed after the last row too.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString learningCurveCSV(const QString &person)
{
    return csvText(historyEntries(person));
}

} // namespace Halvora::LearningCurve
