/*
 * Turns the training history into what the learning-curve card shows, without touching any widget.
 * learningCurveCardContent lists the persons, takes the selected one or the first, keeps that
 * person's newest three entries and splits them into measured and unmeasured ones. The helpers in
 * the anonymous namespace then build from the measured entries the score tiles, the verdict on the
 * best model and one row of bars per model, while the notes tell of unmeasured and dropped models.
 * Every score is 100 minus an error rate, clamped to 0…100.
 */
#include "LearningCurveCardContent.h"

#include "platform/NumberFormat.h"
#include "records/LearningCurve.h"
#include "records/TextCompare.h"

#include <algorithm>
#include <cmath>

namespace Halvora {

using TrainingHistory::Entry;

const QString LearningCurveCardContent::title = QStringLiteral("Lernkurve: Wird das Modell besser?");
const QString LearningCurveCardContent::intro = QStringLiteral(
    "Nach jedem Training prüft die App das neue Modell mit einer festen Liste aus Wörtern und Sätzen. "
    "Die Liste lernt das Modell nie, deshalb sind die Zahlen von Modell zu Modell vergleichbar.");
const QString LearningCurveCardContent::noMeasurement = QStringLiteral(
    "Noch keine Messung: Sie entsteht, sobald ein Training mit aufgenommener Prüfliste fertig ist.");
const QString LearningCurveCardContent::listTitle = QStringLiteral("Die Modelle im Vergleich");
const QString LearningCurveCardContent::listFootnote = QStringLiteral(
    "„Richtig“ heißt: 100 minus die Fehlerrate. Bei Sätzen zählt jedes Wort im Satz. "
    "Längere Balken sind besser.");
const QString LearningCurveCardContent::bestMark = QStringLiteral("★ bestes");

namespace {

// Turns an error rate into a score on 0…100. An error of 27.4 gives 72.6, an error of 130 gives 0
// and a negative error gives 100, so bars and tiles never leave their range.
double rateScore(double error)
{
    return std::clamp(100.0 - error, 0.0, 100.0);
}

// An entry counts as measured if it has a rate for at least one of the two test lists. Entries
// with neither stay out of the tiles, the verdict and the rows.
bool isMeasured(const Entry &entry)
{
    return entry.testWordsError || entry.testSentencesError;
}

// Builds the tile of the series chosen by the member pointer `rate`. It is only called when
// `newest` has that rate, so the dereference finds a value. `previous` may lack this series, and
// then the tile reads as a first measurement as well.
LearningCurveCardContent::Tile tile(const QString &title, const Entry &newest, const std::optional<Entry> &previous,
                                    std::optional<double> Entry::*rate)
{
    LearningCurveCardContent::Tile tile;
    tile.title = QStringLiteral("Neuestes Modell ") + newest.model + title;
    tile.score = rateScore(*(newest.*rate));
    tile.scoreText = formatFixed(tile.score, 0);
    if (!previous || !((*previous).*rate)) {
        tile.comparison = QStringLiteral("erste Messung, noch kein Vergleich");
        tile.trend = LearningCurveCardContent::Trend::first;
        return tile;
    }
    // std::round takes halves away from zero: 79.5 against 80 is one less.
    const qint64 d = qint64(std::round(tile.score - rateScore(*((*previous).*rate))));
    // The rounded difference decides. A newest 80 against a previous 79.4 gives 0.6, rounded 1, so
    // it is better by one. A newest 79.8 against 80 rounds to 0 and reads as the same.
    if (d >= 1) {
        tile.comparison = QStringLiteral("▲ %1 mehr als ").arg(d) + previous->model;
        tile.trend = LearningCurveCardContent::Trend::better;
    } else if (d < 0) {
        tile.comparison = QStringLiteral("▼ %1 weniger als ").arg(-d) + previous->model;
        tile.trend = LearningCurveCardContent::Trend::worse;
    } else {
        tile.comparison = QStringLiteral("wie ") + previous->model;
        tile.trend = LearningCurveCardContent::Trend::same;
    }
    return tile;
}

// Needs two measured models. The best is what LearningCurve::bestEntry picks from the measured
// list, which is not empty here. It is matched to the newest by model name only. When the best was
// trained with another size, the text names both sizes.
std::optional<QString> verdict(const QList<Entry> &measured)
{
    if (measured.size() < 2)
        return std::nullopt;
    const Entry &newest = measured.last();
    const Entry best = *LearningCurve::bestEntry(measured);
    if (best.model == newest.model)
        return newest.model + QStringLiteral(" ist das beste Modell bisher.");
    QString text = best.model + QStringLiteral(" ist insgesamt das beste Modell.");
    if (best.sizeOrTiny() != newest.sizeOrTiny()) {
        text += QStringLiteral(" Unterschied zu ") + newest.model + QStringLiteral(": trainiert mit „")
            + best.sizeOrTiny() + QStringLiteral("“ statt „") + newest.sizeOrTiny() + QStringLiteral("“.");
    }
    return text;
}

LearningCurveCardContent::Bar bar(LearningCurveCardContent::Series series, double error)
{
    LearningCurveCardContent::Bar bar;
    bar.series = series;
    bar.label = series == LearningCurveCardContent::Series::words ? QStringLiteral("Wörter") : QStringLiteral("Sätze");
    bar.score = rateScore(error);
    bar.valueText = formatFixed(bar.score, 0) + QStringLiteral(" %");
    return bar;
}

// A row is marked best only when a best model was decided and has the same name. The detail shows
// the local date with the minutes of speech if they are known, else the number of recordings. A
// bar is added only for each series that was measured.
LearningCurveCardContent::Row row(const Entry &entry, const std::optional<QString> &bestModel)
{
    LearningCurveCardContent::Row row;
    row.model = entry.model;
    row.best = bestModel && *bestModel == entry.model;
    row.detail = entry.date.toLocalTime().toString(QStringLiteral("dd.MM.")) + QStringLiteral(" · ")
        + (entry.audioMinutes ? formatFixed(*entry.audioMinutes, 0) + QStringLiteral(" Min. Sprache")
                              : QString::number(entry.recordings) + QStringLiteral(" Aufnahmen"));
    row.sizeText = QStringLiteral("Größe: ") + entry.sizeOrTiny();
    if (entry.testWordsError)
        row.bars.append(bar(LearningCurveCardContent::Series::words, *entry.testWordsError));
    if (entry.testSentencesError)
        row.bars.append(bar(LearningCurveCardContent::Series::sentences, *entry.testSentencesError));
    return row;
}

} // namespace

// Each entry's person is compared case-insensitively with every name kept so far. So "Anna"
// followed by "anna" gives only "Anna".
QStringList learningCurvePersons(const QList<Entry> &history)
{
    QStringList persons;
    for (const Entry &entry : history) {
        const bool known = std::any_of(persons.cbegin(), persons.cend(),
                                       [&](const QString &person) { return equalIgnoringCase(person, entry.person); });
        if (!known)
            persons.append(entry.person);
    }
    return persons;
}

// Lowers the whole name, then raises each letter or digit that starts the name or follows a
// non-alphanumeric character. "o'BRIEN-smith" becomes "O'Brien-Smith". In "3d" the digit takes the
// word start, so the d stays small.
QString capitalisedName(const QString &name)
{
    QString result = name.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isLetterOrNumber()) {
            if (wordStart)
                result[i] = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

// On a 200-point track a score of 1 would be 2 points wide and is drawn 4 wide. A score of 0 also
// gets a 4-point stub.
double barFillWidth(double trackWidth, double score)
{
    return std::max(trackWidth * score / 100.0, 4.0);
}

LearningCurveCardContent learningCurveCardContent(const QList<Entry> &history,
                                                  const std::optional<QString> &selectedPerson, bool showDetails)
{
    LearningCurveCardContent content;
    content.persons = learningCurvePersons(history);
    for (const QString &person : std::as_const(content.persons))
        content.personLabels.append(capitalisedName(person));
    content.showsPicker = content.persons.size() >= 2;
    // With an empty history and no choice, the content stays invisible and the picker lists stay
    // empty.
    if (!selectedPerson && content.persons.isEmpty())
        return content;
    // A selected person who is not in the history passes through unchanged. Then `rows` is empty
    // below and the card stays hidden.
    content.person = selectedPerson.value_or(content.persons.value(0));

    QList<Entry> entries;
    for (const Entry &entry : history) {
        if (equalIgnoringCase(entry.person, content.person.toLower()))
            entries.append(entry);
    }
    // At most the newest three entries are compared. Five entries keep the last three; three or
    // fewer are all kept.
    const QList<Entry> rows = entries.size() < 4 ? entries : entries.mid(entries.size() - 3);
    if (rows.isEmpty())
        return content;
    content.visible = true;

    QList<Entry> measured;
    QStringList unmeasured;
    for (const Entry &entry : rows) {
        if (isMeasured(entry))
            measured.append(entry);
        else
            unmeasured.append(entry.model);
    }

    // Without any measured entry, nothing from here to the hidden note is set, and the card shows
    // its no-measurement text.
    content.hasMeasurement = !measured.isEmpty();
    if (content.hasMeasurement) {
        const Entry &newest = measured.last();
        // `previous` is the measured entry just before the newest, so an unmeasured entry between
        // them is skipped.
        const std::optional<Entry> previous = measured.size() >= 2 ? std::optional(measured.at(measured.size() - 2))
                                                                   : std::nullopt;
        if (newest.testWordsError)
            content.tiles.append(tile(QStringLiteral(": einzelne Wörter"), newest, previous, &Entry::testWordsError));
        if (newest.testSentencesError)
            content.tiles.append(tile(QStringLiteral(": ganze Sätze"), newest, previous, &Entry::testSentencesError));
        content.verdict = verdict(measured);
        content.detailsButton = showDetails ? QStringLiteral("Einklappen") : QStringLiteral("Details");

        std::optional<QString> bestModel;
        // A single measured model gets no star, as there is nothing to compare it with.
        if (measured.size() >= 2)
            bestModel = LearningCurve::bestEntry(measured)->model;
        for (const Entry &entry : std::as_const(measured))
            content.rows.append(row(entry, bestModel));
        if (!unmeasured.isEmpty()) {
            content.unmeasuredNote = QStringLiteral("Ältere Modelle (") + unmeasured.join(QStringLiteral(", "))
                + QStringLiteral(") wurden anders gemessen und stehen deshalb nicht in der Liste.");
        }
    }

    // Counts the entries dropped by the limit of three. With five entries for the person, two are
    // hidden and the note uses the plural form.
    const qsizetype hidden = entries.size() - rows.size();
    if (hidden >= 1) {
        content.hiddenNote = QStringLiteral("Verglichen werden nur das aktuelle und die zwei letzten Modelle. ")
            + (hidden == 1 ? QStringLiteral("Ein älteres liegt") : QString::number(hidden) + QStringLiteral(" ältere liegen"))
            + QStringLiteral(" nicht mehr auf dem Mac.");
    }
    return content;
}

} // namespace Halvora
