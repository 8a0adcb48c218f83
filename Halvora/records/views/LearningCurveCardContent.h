#pragma once

#include "records/TrainingHistory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// What the learning-curve card shows, decided without any widget.
struct LearningCurveCardContent {
    enum class Trend { better, worse, same, first };
    enum class Series { words, sentences };

    struct Tile {
        QString title;
        double score = 0;
        QString scoreText;  // "%.0f"
        QString comparison; // "▲ 2 mehr als …", "wie …", "erste Messung, noch kein Vergleich"
        Trend trend = Trend::first;
    };

    struct Bar {
        Series series = Series::words;
        QString label; // "Wörter" or "Sätze"
        double score = 0;
        QString valueText; // "73 %"
    };

    struct Row {
        QString model;
        bool best = false;
        QString detail; // "03.03. · 42 Min. Sprache"
        QString sizeText; // "Größe: small"
        QList<Bar> bars;
    };

    static const QString title;
    static const QString intro;
    static const QString noMeasurement;
    static const QString listTitle;
    static const QString listFootnote;
    static const QString bestMark;

    // False: the card shows nothing at all.
    bool visible = false;
    // The persons of the history as stored, and how the picker labels them.
    QStringList persons;
    QStringList personLabels;
    bool showsPicker = false;
    QString person;

    // Measured rows exist: tiles, verdict, Details button and list; else `noMeasurement`.
    bool hasMeasurement = false;
    QList<Tile> tiles;
    std::optional<QString> verdict;
    QString detailsButton; // "Details" or "Einklappen"
    QList<Row> rows;
    std::optional<QString> unmeasuredNote;
    std::optional<QString> hiddenNote;
};

// `history` is the whole history, oldest first; `selectedPerson` the picker's choice.
LearningCurveCardContent learningCurveCardContent(const QList<TrainingHistory::Entry> &history,
                                                  const std::optional<QString> &selectedPerson,
                                                  bool showDetails);

// The distinct persons, oldest first; the first spelling met stays.
QStringList learningCurvePersons(const QList<TrainingHistory::Entry> &history);

// "anna lena" → "Anna Lena": each word's first letter up, the others down.
QString capitalisedName(const QString &name);

// Width of a bar's coloured part: its share of the track, but never thinner than 4 points.
double barFillWidth(double trackWidth, double score);

} // namespace Halvora
