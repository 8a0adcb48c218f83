#pragma once

#include "TrainingHistory.h"

#include <QList>
#include <QString>

#include <optional>

namespace Halvora::LearningCurve {

// The person's history entries, oldest first.
QList<TrainingHistory::Entry> historyEntries(const QString &person);
// The last three of them (all when there are three or fewer), oldest first.
QList<TrainingHistory::Entry> lastThreeEntries(const QString &person);

// Right answers out of 100 on the test list: the mean of 100 − error over the word and
// sentence error rates present, each kept within 0…100; 0 when neither is present.
double entryScore(const TrainingHistory::Entry &entry);
// The best-scoring entry; the earlier one wins a tie.
std::optional<TrainingHistory::Entry> bestEntry(const QList<TrainingHistory::Entry> &entries);

// The rows of "Lernkurve.csv" for these entries: header, one ";"-separated line per entry,
// every line ended by a line feed.
QString csvText(const QList<TrainingHistory::Entry> &entries);
// The complete "Lernkurve.csv" for the person.
QString learningCurveCSV(const QString &person);

} // namespace Halvora::LearningCurve
