#pragma once

#include "pipeline/PipelineRecords.h"
#include "records/PracticeFile.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The lines the app's scripts print, and what they mean. Pure functions; the runner's
// handlers decide what each reading changes.
namespace Halvora::ScriptProtocol {

inline constexpr QStringView hardWordsPrefix = u"HARDWORDS_JSON ";
inline constexpr QStringView epochPrefix = u"EPOCH ";
inline constexpr QStringView comparePrefix = u"COMPARE_JSON ";
inline constexpr QStringView retryPrefix = u"RETRY_JSON ";
inline constexpr QStringView endedEarlyPrefix = u"Training frueh beendet";
// The recording check names at most this many sentences to record again.
inline constexpr qsizetype maximumRetryTexts = 15;

// Compiled once, kept for the life of the app.
const QRegularExpression &progressPattern();      // ^PROGRESS (\d+)/(\d+)$
const QRegularExpression &evalErrorPattern();     // 'eval_wer': ([0-9.]+)
const QRegularExpression &testWordsPattern();     // 'testwords_wer': ([0-9.]+)
const QRegularExpression &testSentencesPattern(); // 'testsentences_wer': ([0-9.]+)

// JSON payloads, the text after their prefix. Every required key must be there with its
// type; anything else gives none.
std::optional<QList<HardWord>> decodeHardWords(QStringView payload);
std::optional<QStringList> decodeRetryTexts(QStringView payload);
std::optional<ModelComparison> decodeComparison(QStringView payload);

// "EPOCH 2/8": two whole numbers around the slash, nothing else.
std::optional<TrainEpoch> parseEpoch(QStringView line);

// A whole "PROGRESS done/total" line with a total above 0.
struct ProgressCounts {
    double done = 0;
    double total = 0;
};
std::optional<ProgressCounts> parseProgressCounts(QStringView line);

// Whether the line may hold any of the error rates below; most lines don't, and this one
// look spares them the three searches.
bool mayHoldErrorRate(QStringView line);

// The first number the pattern captures anywhere in the line, when it reads as a decimal
// number ("1.2.3" does not).
std::optional<double> evalErrorRate(QStringView line);
std::optional<double> testWordsErrorRate(QStringView line);
std::optional<double> testSentencesErrorRate(QStringView line);

// "weniger als 1 Minute", "1 Minute", "14 Minuten", "1 Std. 31 Min."
QString remainingTimeText(double seconds);

// A whole number as the scripts print it: an optional sign and decimal digits that fit a
// 64-bit integer.
std::optional<qint64> parseInteger(QStringView text);

} // namespace Halvora::ScriptProtocol
