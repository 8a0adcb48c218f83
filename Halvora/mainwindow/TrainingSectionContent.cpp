/*
 * Holds the texts and widget-free rules that decide what the training section shows.
 * TrainingSection feeds sectionBlocks the runner's facts and builds its widgets from the result.
 */
#include "TrainingSectionContent.h"

namespace Halvora {

const QString TrainingSectionTexts::cancelled = QStringLiteral("Das Training wurde abgebrochen.");
const QString TrainingSectionTexts::sendReport = QStringLiteral("Fehlerbericht senden …");
const QString TrainingSectionTexts::revealLog = QStringLiteral("Protokoll im Finder zeigen");

QStringList startProblems(const QStringList &missingPrerequisites, const std::optional<QString> &dataProblem)
{
    // Prerequisites keep their order and the data problem goes last. For example, two
    // prerequisites plus a data problem give three entries.
    QStringList problems = missingPrerequisites;
    if (dataProblem)
        problems.append(*dataProblem);
    return problems;
}

QString learningCurveToken(bool running, const std::optional<QString> &finishedModelName)
{
    // For example, not running with model "A" gives "false-A", and running with no model gives
    // "true-".
    return (running ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('-') +
           finishedModelName.value_or(QString());
}

SectionBlocks sectionBlocks(const SectionFacts &facts)
{
    SectionBlocks blocks;
    blocks.log = facts.running || !facts.logEmpty;
    // Start problems are exactly the complement of the log, so one of the two always fills that
    // place.
    blocks.startProblems = !blocks.log;
    // A cancel banner waits until the run has actually stopped.
    blocks.cancelled = facts.wasCancelled && !facts.running;
    blocks.error = facts.hasError;
    blocks.revealLog = facts.hasError && facts.hasLogFile;
    blocks.result = facts.hasFinishedFolder;
    return blocks;
}

} // namespace Halvora
