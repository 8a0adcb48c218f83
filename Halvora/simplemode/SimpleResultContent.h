#pragma once

#include "catalog/ModelSize.h"
#include "pipeline/PipelineRecords.h"
#include "records/TrainingHistory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The result screen's records and everything it says, as plain functions of the finished
// run, the training history and what lies on disk.
namespace Halvora::SimpleResult {

// One score card: the share of the test list recognised, against the compared model.
struct Metric {
    QString title;
    double value = 0;
    std::optional<qint64> delta; // whole points, positive when better
    std::optional<QString> versus;

    friend bool operator==(const Metric &, const Metric &) = default;
};

// One model of the comparison chart.
struct Bar {
    QString model;
    double value = 0;
    bool isBest = false;
    bool isNew = false;

    friend bool operator==(const Bar &, const Bar &) = default;
};

// One line of "Was trainiert wurde".
struct Fact {
    QString label;
    QString value;

    friend bool operator==(const Fact &, const Fact &) = default;
};

// A test item the new model recognises differently, and what it heard.
struct Example {
    QString text;
    QString heard; // empty: nothing to show

    friend bool operator==(const Example &, const Example &) = default;
};

// --- How the screen shows them ---

// A score without decimals; an exact half goes to the even neighbour (72.5 → 72).
QString scoreText(double value);

enum class Tone { green, secondary, red };
struct ChangeLine {
    QString text;
    Tone tone = Tone::secondary;

    friend bool operator==(const ChangeLine &, const ChangeLine &) = default;
};
ChangeLine changeLine(const Metric &metric);

// The width of a bar's value in a track of `available` points; never below 4.
double barValueWidth(double available, double value);
// The blue's opacity: full for the best, stronger for the new model than for the rest.
double barOpacity(const Bar &bar);
bool showsChart(const QList<Bar> &bars);
bool showsComparison(const std::optional<QString> &comparedTo, const QList<Example> &better,
                     const QList<Example> &worse);

// --- What the screen is filled with ---

// 100 minus the error rate, kept within 0…100.
double correctShare(double errorRate);
std::optional<Metric> resultMetric(const QString &title, std::optional<double> rate, std::optional<double> previousRate,
                                   const std::optional<TrainingHistory::Entry> &previous);
// Pieces between single blanks, empty ones left out; tabs and line breaks don't separate.
qsizetype wordCount(const QString &text);
bool compareByWordCount(const ModelComparison::Item &a, const ModelComparison::Item &b);
// "etwa 1 Stunde 35 Minuten"
QString durationText(double minutes);
// Megabytes of every file below the folder, links never followed; none when the folder
// can't be listed.
std::optional<qint64> folderSizeMB(const std::optional<QString> &folder);
QString recordingCountText(const RunSummary &summary, qint64 count);
QString minutesSuffix(double minutes);
// "Mirel" of "Mirel-V12"; the name itself when it has no version.
QString personOf(const QString &modelName);

struct Sources {
    QString modelName;
    // The person's last three history entries, oldest first.
    QList<TrainingHistory::Entry> lastThree;
    // The whole history, in the file's order.
    QList<TrainingHistory::Entry> history;
    ModelSize trainedSize = ModelSize::base;
    std::optional<double> testWordsErrorRate;
    std::optional<double> testSentencesErrorRate;
    std::optional<ModelComparison> comparison;
    std::optional<RunSummary> summary;
    std::optional<QString> plateauHint;
    bool trainEndedEarly = false;
    bool exportedToSharedFolder = false;
    bool hasPractice = false;
    std::optional<qint64> folderSizeMB;
    bool backupExists = false;
    QString folderName; // of the folder that receives the model, "–" without one
};

struct Content {
    QString modelName;
    QString subtitle;
    std::optional<Metric> words;
    std::optional<Metric> sentences;
    std::optional<QString> verdict;
    std::optional<QString> hint;
    QList<Bar> bars;
    QList<Fact> facts;
    QStringList steps;
    std::optional<QString> comparedTo;
    QList<Example> better;
    QList<Example> worse;
    bool hasPractice = false;
    QString practiceTitle;

    friend bool operator==(const Content &, const Content &) = default;
};
Content content(const Sources &sources);

} // namespace Halvora::SimpleResult
