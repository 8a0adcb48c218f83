/*
 * Gathers everything the result screen shows after a finished run into one `Content`: score cards,
 * a verdict, bars, before/after examples, facts, steps and a subtitle. `content` filters and
 * date-sorts the history entries, then picks this run's entry, the best other entry and the
 * overall best. The remaining functions round, format and judge single values for these parts and
 * for the view that draws them.
 */
#include "SimpleResultContent.h"

#include "StartScreenText.h"
#include "records/LearningCurve.h"
#include "records/ModelFolders.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Halvora::SimpleResult {

using TrainingHistory::Entry;

namespace {

qint64 rounded(double value)
{
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    return std::llround(value); // halves away from zero
}

QString formatted(qint64 count)
{
    // Formatted with the current locale's digit grouping.
    return QLocale().toString(count);
}

std::optional<Entry> highestScore(const QList<Entry> &entries)
{
    // The earlier of equal scores stays.
    return LearningCurve::bestEntry(entries);
}

} // namespace

// With the default rounding mode, 2.5 gives "2" and 3.5 gives "4".
QString scoreText(double value)
{
    // Ties to even, as the C library prints "%.0f".
    const double whole = std::nearbyint(value);
    return QString::number(qint64(whole == 0 ? 0 : whole));
}

ChangeLine changeLine(const Metric &metric)
{
    // A delta without a model name to compare with also gets the first-measurement line.
    if (!metric.delta || !metric.versus)
        return {QStringLiteral("erste Messung, noch kein Vergleich"), Tone::secondary};
    const qint64 delta = *metric.delta;
    // For example a delta of 3 gives "▲ 3 mehr als <model>" in green, -2 gives "▼ 2 weniger als
    // <model>" in red, and 0 gives "wie <model>".
    if (delta > 0)
        return {QStringLiteral("▲ %1 mehr als ").arg(delta) + *metric.versus, Tone::green};
    if (delta < 0)
        return {QStringLiteral("▼ %1 weniger als ").arg(-delta) + *metric.versus, Tone::red};
    return {QStringLiteral("wie ") + *metric.versus, Tone::secondary};
}

double barValueWidth(double available, double value)
{
    // A bar is never narrower than 4 points: with 200 points available a value of 1 gives 2, shown
    // as 4.
    return std::max(4.0, available * value / 100.0);
}

double barOpacity(const Bar &bar)
{
    if (bar.isBest)
        return 1;
    return bar.isNew ? 0.55 : 0.3;
}

bool showsChart(const QList<Bar> &bars)
{
    return bars.size() >= 2;
}

bool showsComparison(const std::optional<QString> &comparedTo, const QList<Example> &better, const QList<Example> &worse)
{
    return comparedTo && (!better.isEmpty() || !worse.isEmpty());
}

double correctShare(double errorRate)
{
    // Error rates are taken in percent: 12.4 gives 87.6. Values beyond the range are clamped, so a
    // rate of 130 gives 0 and a rate below 0 gives 100.
    return std::clamp(100.0 - errorRate, 0.0, 100.0);
}

std::optional<Metric> resultMetric(const QString &title, std::optional<double> rate, std::optional<double> previousRate,
                                   const std::optional<Entry> &previous)
{
    if (!rate)
        return std::nullopt;
    Metric metric{title, correctShare(*rate), std::nullopt, std::nullopt};
    if (previousRate) {
        // The delta compares correct shares, not error rates: a rate of 10 against a previous 14
        // gives 90 − 86 = +4.
        metric.delta = rounded(metric.value - correctShare(*previousRate));
        if (previous)
            metric.versus = previous->model;
    }
    return metric;
}

qsizetype wordCount(const QString &text)
{
    // Splits on single spaces only; runs of spaces add no empty words.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

bool compareByWordCount(const ModelComparison::Item &a, const ModelComparison::Item &b)
{
    return wordCount(a.text) < wordCount(b.text);
}

QString durationText(double minutes)
{
    // The minutes are rounded first: 59.5 becomes 60 and shows as "etwa 1 Stunde". 90 gives "etwa
    // 1 Stunde 30 Minuten", and 125 gives "etwa 2 Stunden 5 Minuten".
    const qint64 m = rounded(minutes);
    if (m < 60)
        return QStringLiteral("etwa %1 Minuten").arg(m);
    const qint64 h = m / 60;
    const qint64 r = m % 60;
    const QString unit = m < 120 ? QStringLiteral("Stunde") : QStringLiteral("Stunden");
    if (r == 0)
        return QStringLiteral("etwa %1 %2").arg(h).arg(unit);
    return QStringLiteral("etwa %1 %2 %3 Minuten").arg(h).arg(unit).arg(r);
}

std::optional<qint64> folderSizeMB(const std::optional<QString> &folder)
{
    // No size for a missing path or for one that is not a directory.
    if (!folder || !QFileInfo(*folder).isDir())
        return std::nullopt;
    qint64 total = 0;
    // Hidden items count; a link is counted as nothing and never followed, so a link
    // pointing out of the folder adds nothing of what lies elsewhere.
    QDirIterator it(*folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // `isFile` would follow a link, so links are tested first; directories add nothing
        // themselves, only the files found inside them.
        if (info.isSymLink() || !info.isFile())
            continue;
        total += std::max<qint64>(0, info.size());
    }
    // Decimal megabytes, truncated: 1,999,999 bytes give 0 MB.
    return total / 1000000;
}

QString recordingCountText(const RunSummary &summary, qint64 count)
{
    return formatted(count) + QStringLiteral(", davon %1 nur zum Prüfen").arg(summary.testCount);
}

QString minutesSuffix(double minutes)
{
    return QStringLiteral(" (%1 Minuten)").arg(rounded(minutes));
}

QString personOf(const QString &modelName)
{
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(modelName);
    // A name that `splitNameVersion` cannot split counts as the person's name as a whole.
    return split ? split->name : modelName;
}

Content content(const Sources &s)
{
    Content c;
    c.modelName = s.modelName;
    const QString person = personOf(s.modelName);

    QList<Entry> scored;
    for (const Entry &entry : s.lastThree) {
        // Only entries with both test error rates take part in the scores, the verdict and the
        // chart.
        if (entry.testWordsError && entry.testSentencesError)
            scored.append(entry);
    }
    TrainingHistory::sortByDate(scored);
    std::optional<Entry> current;
    QList<Entry> others;
    for (const Entry &entry : std::as_const(scored)) {
        // The first entry of this run's model in date order is the current one. Every other
        // model's entry is a candidate for the comparison.
        if (entry.model == s.modelName) {
            if (!current)
                current = entry;
        } else {
            others.append(entry);
        }
    }
    const std::optional<Entry> previous = highestScore(others);
    const std::optional<Entry> best = highestScore(scored);

    QList<Entry> history = s.history;
    TrainingHistory::sortByDate(history);
    std::optional<Entry> own;
    // The first entry of this model in the date-sorted full history supplies the recordings and
    // minutes.
    for (const Entry &entry : std::as_const(history)) {
        if (entry.model == s.modelName) {
            own = entry;
            break;
        }
    }

    // Score cards.
    const std::optional<double> wordsRate =
        current && current->testWordsError ? current->testWordsError : s.testWordsErrorRate;
    const std::optional<double> sentencesRate =
        current && current->testSentencesError ? current->testSentencesError : s.testSentencesErrorRate;
    c.words = resultMetric(QStringLiteral("Einzelne Wörter"), wordsRate,
                           previous ? previous->testWordsError : std::nullopt, previous);
    c.sentences = resultMetric(QStringLiteral("Ganze Sätze"), sentencesRate,
                               previous ? previous->testSentencesError : std::nullopt, previous);

    // Verdict.
    if (scored.size() >= 2 && best) {
        if (best->model == s.modelName) {
            c.verdict = s.modelName + QStringLiteral(" ist das beste Modell bisher.");
        } else {
            QString verdict = best->model + QStringLiteral(" bleibt insgesamt das beste Modell.");
            if (c.words && c.sentences && c.words->delta && c.sentences->delta) {
                if (*c.words->delta < 0 && *c.sentences->delta > 0)
                    verdict += QLatin1Char(' ') + s.modelName +
                               QStringLiteral(" erkennt ganze Sätze besser, einzelne Wörter schlechter.");
                else if (*c.words->delta > 0 && *c.sentences->delta < 0)
                    verdict += QLatin1Char(' ') + s.modelName +
                               QStringLiteral(" erkennt einzelne Wörter besser, ganze Sätze schlechter.");
            }
            c.verdict = verdict;
        }
    }

    // Chart.
    for (const Entry &entry : std::as_const(scored))
        c.bars.append({entry.model, LearningCurve::entryScore(entry),
                       scored.size() >= 2 && best && best->model == entry.model, entry.model == s.modelName});

    // Examples.
    if (s.comparison) {
        c.comparedTo = s.comparison->oldName;
        QList<ModelComparison::Item> worse;
        for (const ModelComparison::Item &item : s.comparison->items) {
            // The first three improvements in the comparison's own order are kept.
            if (item.newCorrect && !item.oldCorrect && c.better.size() < 3)
                c.better.append({item.text, QString()});
            if (item.oldCorrect && !item.newCorrect)
                worse.append(item);
        }
        // The stable sort keeps the comparison's order among equal word counts. The three shortest
        // regressions are then shown.
        std::stable_sort(worse.begin(), worse.end(), compareByWordCount);
        for (const ModelComparison::Item &item : worse.mid(0, 3))
            c.worse.append({item.text, item.newText});
    }

    // Facts.
    QString size = SimpleStart::sizeName(s.trainedSize);
    QString modelFact = size;
    // Only the turbo size gets the 6-bit note.
    if (s.trainedSize == ModelSize::turbo)
        modelFact += QStringLiteral(", auf 6 Bit verkleinert");
    if (s.folderSizeMB)
        modelFact += QStringLiteral(" (%1 MB auf dem iPhone)").arg(*s.folderSizeMB);
    c.facts.append({QStringLiteral("Modell"), modelFact});
    std::optional<qint64> recordings;
    // The history entry's count wins over the run summary's.
    if (own)
        recordings = own->recordings;
    else if (s.summary)
        recordings = s.summary->recordings;
    if (recordings)
        c.facts.append({QStringLiteral("Aufnahmen"),
                        s.summary ? recordingCountText(*s.summary, *recordings) : formatted(*recordings)});
    if (s.summary)
        c.facts.append({QStringLiteral("Darin"), QStringLiteral("%1 Sätze, %2 Wörter, %3 freies Sprechen, %4 Korrekturen")
                                                     .arg(s.summary->sentences)
                                                     .arg(s.summary->words)
                                                     .arg(s.summary->freeSpeech)
                                                     .arg(s.summary->corrections)});
    if (own && own->audioMinutes)
        c.facts.append({QStringLiteral("Sprache"), QStringLiteral("%1 Minuten").arg(rounded(*own->audioMinutes))});
    if (own && own->trainMinutes) {
        QString training = durationText(*own->trainMinutes);
        if (s.trainEndedEarly)
            training += QStringLiteral(", früher beendet (es wurde nicht mehr besser)");
        c.facts.append({QStringLiteral("Training"), training});
    }

    // Steps.
    c.steps = {QStringLiteral("Aufnahmen aufbereitet"), QStringLiteral("Sprachmodell trainiert")};
    // The comparison step stands between training and conversion, in the order the run performed
    // them.
    if (s.comparison)
        c.steps.append(QStringLiteral("Mit ") + s.comparison->oldName + QStringLiteral(" verglichen"));
    c.steps.append(QStringLiteral("Fürs iPhone umgewandelt"));
    if (s.exportedToSharedFolder)
        c.steps.append(QStringLiteral("Im Ordner ") + s.folderName + QStringLiteral(" abgelegt"));
    if (s.backupExists)
        c.steps.append(QStringLiteral("Sicherungskopie auf diesem Mac angelegt"));

    // Subtitle.
    if (recordings) {
        // For example "Trainiert mit 1.234 Aufnahmen (95 Minuten), Modell <size>." under a German
        // locale.
        c.subtitle = QStringLiteral("Trainiert mit ") + formatted(*recordings) + QStringLiteral(" Aufnahmen");
        if (own && own->audioMinutes)
            c.subtitle += minutesSuffix(*own->audioMinutes);
        c.subtitle += QStringLiteral(", Modell ") + size + QLatin1Char('.');
    } else {
        c.subtitle = QStringLiteral("Modell ") + size + QLatin1Char('.');
    }

    c.hint = s.plateauHint;
    c.hasPractice = s.hasPractice;
    // Uses the name from `personOf`, so a versioned model name gives the bare person's name.
    c.practiceTitle = QStringLiteral("Übungssätze für ") + person;
    return c;
}

} // namespace Halvora::SimpleResult
