#pragma once

#include "catalog/ModelSize.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

// The mail to the maker's support about a run, and the copy of the run log it carries.
// Pure functions, apart from the log copy's folder.
namespace Halvora::ErrorReport {

// What the mail says about this machine.
struct MachineFacts {
    QString version;      // "?" when unknown
    QString build;        // "?" when unknown
    QString systemName;   // the operating system's own name and version
    QString machineModel; // empty when unknown
    quint64 memoryBytes = 0;
};
MachineFacts thisMachine();

// What the mail says about the run.
struct RunFacts {
    std::optional<QString> errorMessage;
    std::optional<QString> failedStageName;
    std::optional<QString> finishedModelName;
    ModelSize trainedSize = ModelSize::base;
};

// "Talvo Training: Fehlerbericht" after a failure, "Talvo Training: Frage" otherwise.
QString subject(const RunFacts &run);
QString body(const RunFacts &run, const MachineFacts &machine);

// Every occurrence of `home` written as "~".
QString withoutHome(QString text, const QString &home);

// "Talvo-Protokoll-<model name or size>"; the copy's name adds a fresh ending to it.
QString copyBaseName(const RunFacts &run);

// The user's own folder for log copies, "<data folder>/Fehlerberichte", made private.
QString copiesFolder();
// Writes `text` as a new private file in `folder` (0700) named after `baseName`; its path,
// or none when that fails.
std::optional<QString> writeCopy(const QString &folder, const QString &baseName, const QString &text);
// How long a log copy stays for the user to attach by hand: as long as a temporary
// folder keeps its files.
inline constexpr std::chrono::days copyLifetime{3};
// Removes the copies in `folder` last written more than copyLifetime before `now`.
void removeOldCopies(const QString &folder, const QDateTime &now);

// What a report leaves for the user to do by hand: the whole mail when no program took
// it, or attaching the log copy when the mail opened but the copy could not be shown.
struct HandWork {
    enum class Step { writeMail, attachLogCopy };
    Step step = Step::writeMail;
    QString address;
    std::optional<QString> logCopy; // always set for attachLogCopy

    friend bool operator==(const HandWork &, const HandWork &) = default;
};

// "mailto:<address>?subject=…&body=…" with every reserved character encoded.
QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body);
// The arguments of xdg-email for a new mail.
QStringList mailProgramArguments(const QString &address, const QString &subject, const QString &body,
                                 const std::optional<QString> &attachment);

} // namespace Halvora::ErrorReport
