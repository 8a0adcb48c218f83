#pragma once

#include "sharedfolder/SharedFolderRecords.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Halvora {

// What the training-data list shows, decided without any widget.

struct TrainingDataTexts {
    static const QString otherFile;       // "Andere Datei wählen …"
    static const QString rescan;          // "Neu suchen"
    static const QString rescanToolTip;   // what "Neu suchen" looks through
    static const QString expandToolTip;   // "Zeigt, welche Pakete …"
    static const QString packageFootnote; // what the check and the spark mean
};

// "Noch keine Sprachdateien gefunden." or "Folgende Sprachdateien wurden gefunden:".
QString trainingDataHeader(bool anyPackageFound);

using StatsLookup = std::function<std::optional<PackageStats>(const MireldbFile &)>;

// "3 Pakete · 120 Aufnahmen schon in der Sammlung · nichts Neues",
// "2 neue Pakete (5 Sätze · 40 Wörter) wird beim Training eingelesen", with the merged
// counts of the new packages (SharedFolderManager::newPackageStats) when any are known.
QString collectionSummaryText(const Collection &collection, const std::optional<PackageStats> &newStats);

// One line of an opened collection.
struct PackageLine {
    bool imported = false;
    QString symbol;                 // "checkmark.circle" or "sparkle"
    QString fileName;
    std::optional<QString> stats;   // the package's counts, once read
    QString size;                   // "12,3 MB": a decimal comma here
    std::optional<QString> date;    // "3. Mai 2024, 14:05"
    QString folderName;

    friend bool operator==(const PackageLine &, const PackageLine &) = default;
};
PackageLine packageLine(const MireldbFile &file, const Collection &collection, const std::optional<PackageStats> &stats);

// The size under a single file's name: "12.3 MB", with a point.
QString fileRowSize(const MireldbFile &file);

// Which row is chosen: a collection by its key; a file only while no collection is.
bool isCollectionSelected(const Collection &collection, const std::optional<QString> &selectedCollection);
bool isFileSelected(const MireldbFile &file, const std::optional<QString> &selectedCollection,
                    const std::optional<QString> &exportFile);

// The name of a file chosen by hand that is none of the found packages, shown under the
// list; none otherwise.
std::optional<QString> chosenFileLine(const std::optional<QString> &exportFile,
                                      const std::optional<QString> &selectedCollection,
                                      const QList<MireldbFile> &found);

} // namespace Halvora
