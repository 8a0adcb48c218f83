/*
 * Turns shared-folder records into the texts and selection flags of the training-data list,
 * without any widget. Collections are matched to the choice by key and files by full path; a
 * hand-chosen file counts as selected, or gets its own line under the list, only while no
 * collection is chosen.
 */
#include "TrainingDataContent.h"

#include "platform/NumberFormat.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace Halvora {

const QString TrainingDataTexts::otherFile = QStringLiteral("Andere Datei wählen …");
const QString TrainingDataTexts::rescan = QStringLiteral("Neu suchen");
const QString TrainingDataTexts::rescanToolTip = QStringLiteral(
    "Durchsucht den Mac-Ordner (inkl. „ModellTraining“) und den Downloads-Ordner erneut nach Trainingsdateien");
const QString TrainingDataTexts::expandToolTip =
    QStringLiteral("Zeigt, welche Pakete für das Training verwendet werden");
const QString TrainingDataTexts::packageFootnote =
    QStringLiteral("Haken: schon eingelesen · Funke: wird beim nächsten Training neu eingelesen. Trainiert wird immer "
                   "mit allen Paketen zusammen.");

namespace {

QString fileName(const QString &path)
{
    // Only the part after the last separator.
    return QFileInfo(path).fileName();
}

} // namespace

QString trainingDataHeader(bool anyPackageFound)
{
    return anyPackageFound ? QStringLiteral("Folgende Sprachdateien wurden gefunden:")
                           : QStringLiteral("Noch keine Sprachdateien gefunden.");
}

QString collectionSummaryText(const Collection &collection, const std::optional<PackageStats> &newStats)
{
    QStringList parts;
    // No package is written as "0 Pakete"; only exactly one takes the singular.
    const qsizetype packages = collection.packages.size();
    parts.append(packages == 1 ? QStringLiteral("1 Paket") : QStringLiteral("%1 Pakete").arg(packages));
    // With zero samples and zero new packages the summary is just the package count.
    if (collection.sampleCount >= 1)
        parts.append(QStringLiteral("%1 Aufnahmen schon in der Sammlung").arg(collection.sampleCount));
    if (collection.newPackageCount >= 1) {
        // The merged counts are added in brackets only when they are known.
        const QString statsPart = newStats ? QStringLiteral(" (") + newStats->summary() + QLatin1Char(')') : QString();
        // The count the manager gives, not the new packages found here.
        const QString count = collection.newPackageCount == 1
                                  ? QStringLiteral("1 neues Paket")
                                  : QStringLiteral("%1 neue Pakete").arg(collection.newPackageCount);
        parts.append(count + statsPart + QStringLiteral(" wird beim Training eingelesen"));
    } else if (collection.sampleCount >= 1) {
        // "nichts Neues" appears only for a collection that already holds samples and has no new
        // package.
        parts.append(QStringLiteral("nichts Neues"));
    }
    return parts.join(QStringLiteral(" · "));
}

PackageLine packageLine(const MireldbFile &file, const Collection &collection, const std::optional<PackageStats> &stats)
{
    PackageLine line;
    line.fileName = fileName(file.path);
    // Matched by file name, not by path, so equally named files in two folders get the same mark.
    line.imported = collection.importedFileNames.contains(line.fileName);
    line.symbol = line.imported ? QStringLiteral("checkmark.circle") : QStringLiteral("sparkle");
    if (stats)
        line.stats = stats->summary();
    // A decimal comma here, unlike fileRowSize with its point.
    line.size = formatFixedWithComma(file.fileSizeMB, 1) + QStringLiteral(" MB");
    if (file.modifiedAt) {
        const QLocale german(QLocale::German, QLocale::Germany);
        // Converted to local time first; the German locale supplies German month abbreviations and
        // the time is in 24-hour form.
        const QDateTime local = file.modifiedAt->toLocalTime();
        line.date = german.toString(local.date(), QStringLiteral("d. MMM yyyy")) + QStringLiteral(", ") +
                    german.toString(local.time(), QStringLiteral("HH:mm"));
    }
    // The name of the directory holding the file, not its full path.
    line.folderName = QFileInfo(QFileInfo(file.path).path()).fileName();
    return line;
}

QString fileRowSize(const MireldbFile &file)
{
    return formatFixed(file.fileSizeMB, 1) + QStringLiteral(" MB");
}

bool isCollectionSelected(const Collection &collection, const std::optional<QString> &selectedCollection)
{
    // An empty selection never matches, since nullopt compares unequal to every key.
    return selectedCollection == collection.key;
}

bool isFileSelected(const MireldbFile &file, const std::optional<QString> &selectedCollection,
                    const std::optional<QString> &exportFile)
{
    // A chosen collection outranks the file, so at most one kind of row is marked.
    return !selectedCollection && exportFile == file.path;
}

std::optional<QString> chosenFileLine(const std::optional<QString> &exportFile,
                                      const std::optional<QString> &selectedCollection,
                                      const QList<MireldbFile> &found)
{
    // Nothing without a hand-chosen file, or while a collection is chosen.
    if (!exportFile || selectedCollection)
        return std::nullopt;
    for (const MireldbFile &file : found) {
        // A file among the found packages already has its own row, so it gets no extra line.
        if (file.path == *exportFile)
            return std::nullopt;
    }
    return fileName(*exportFile);
}

} // namespace Halvora
