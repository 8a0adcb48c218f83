#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// Which blocks the training section shows below the cards, decided without any widget.

struct TrainingSectionTexts {
    static const QString cancelled;   // "Das Training wurde abgebrochen."
    static const QString sendReport;  // "Fehlerbericht senden …"
    static const QString revealLog;   // "Protokoll im Finder zeigen"
};

// The reasons a start is blocked: the missing prerequisites in their order, then the
// data problem, which always comes last.
QStringList startProblems(const QStringList &missingPrerequisites, const std::optional<QString> &dataProblem);

// "<running>-<model>": a new token makes the learning curve read the history again.
QString learningCurveToken(bool running, const std::optional<QString> &finishedModelName);

struct SectionFacts {
    bool running = false;
    bool logEmpty = true;
    bool wasCancelled = false;
    bool hasError = false;
    bool hasFinishedFolder = false;
    bool hasLogFile = false;
};

struct SectionBlocks {
    bool log = false;           // the log pane; once a run started it stays after the run
    bool startProblems = false; // in the log's place before any run
    bool cancelled = false;     // only once the stopped run has ended
    bool error = false;         // the error with the report buttons
    bool revealLog = false;     // the second report button, when the run opened its log file
    bool result = false;

    friend bool operator==(const SectionBlocks &, const SectionBlocks &) = default;
};
SectionBlocks sectionBlocks(const SectionFacts &facts);

} // namespace Halvora
