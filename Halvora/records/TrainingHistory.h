#pragma once

#include "catalog/ModelSize.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace Halvora::TrainingHistory {

// One finished training run. JSON keys equal the field names; absent optionals are left out.
struct Entry {
    QString model;  // "<Name>-V<n>"; at most one entry per model name
    QString person; // name part of `model`, lowercased
    QDateTime date; // UTC, whole seconds
    qint64 recordings = 0;
    std::optional<double> validationError;
    std::optional<double> testListError;
    std::optional<QString> size; // raw ModelSize value
    std::optional<double> audioMinutes;
    std::optional<qint64> sentences;
    std::optional<double> testWordsError;
    std::optional<double> testSentencesError;
    std::optional<double> trainMinutes;

    // The stored size, or "tiny" (a size no run has) when absent.
    QString sizeOrTiny() const;

    // None when a value is not finite, since JSON can't hold it.
    std::optional<QJsonObject> toJson() const;
    // None when a required key is missing, a value has the wrong type or the date is not
    // an RFC 3339 date-time with whole seconds.
    static std::optional<Entry> fromJson(const QJsonObject &object);

    friend bool operator==(const Entry &, const Entry &) = default;
};

// What a finished run hands to `record`.
struct FinishedRun {
    QString model;
    qint64 recordings = 0;
    std::optional<double> validationError;
    std::optional<double> testListError;
    ModelSize size = ModelSize::base;
    std::optional<double> audioMinutes;
    std::optional<qint64> sentences;
    std::optional<double> testWordsError;
    std::optional<double> testSentencesError;
    std::optional<double> trainMinutes;
};

// "training-history.json" in the data folder.
QString historyFilePath();

// "bertold" for "Bertold-V3", and for "Bertold" too.
QString personKey(const QString &modelName);

// The entries in file order; empty when the file is missing or can't be decoded (one bad
// entry makes the whole file count as undecodable).
QList<Entry> load();
QList<Entry> load(const QString &file);

// Stable, oldest first.
void sortByDate(QList<Entry> &entries);

// Stores the run (replacing an earlier entry of the same model name) and returns the
// plateau hint for the run's person and size. A history file that exists but can't be
// decoded is first moved aside, so it is never overwritten; its readable entries are kept.
std::optional<QString> record(const FinishedRun &run,
                              const QDateTime &now = QDateTime::currentDateTimeUtc());
std::optional<QString> record(const QString &file, const FinishedRun &run, const QDateTime &now);

// A German hint when the last five counted trainings of one person and size brought no
// real gain; `entries` are of that person and size, oldest first.
std::optional<QString> plateauHint(const QList<Entry> &entries, bool isBase);

// RFC 3339 in UTC with whole seconds: "2025-03-01T14:05:09Z".
QString formatDate(const QDateTime &date);
std::optional<QDateTime> parseDate(const QString &text);

} // namespace Halvora::TrainingHistory
