/*
 * Turns folder paths into the German-labelled readable form shown to users, maps such text back to
 * a folder that exists, and finds folders picked inside a subfolder of a Mac-Ordner. Every path
 * test starts from pathComponents, whose leading "/" gives prefix checks and joinComponents one
 * shape to work on. Paths are compared only after Files::resolvedPath. readablePath and
 * folderForReadablePath share the separator and the names "iCloud Drive", "Dokumente",
 * "Schreibtisch" and "Downloads". Any other first piece is looked up only among the cloud-storage
 * provider folders.
 */
#include "SharedFolderPaths.h"

#include "platform/CloudStatus.h"
#include "platform/FileServices.h"
#include "platform/TextHelpers.h"
#include "records/SharedFolderNames.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora::SharedFolder {

namespace {

const auto kSeparator = QStringLiteral(" \u203A ");
const auto kICloudDrive = QStringLiteral("iCloud Drive");

// Drops the leading "/" piece and rejoins the rest: {"/", "Users", "ann"} gives "/Users/ann", and
// {"/"} alone gives "/".
QString joinComponents(const QStringList &components)
{
    return QLatin1Char('/') + components.mid(1).join(QLatin1Char('/'));
}

// Compares whole components, so home "/Users/ann" is no prefix of "/Users/anna", although a plain
// string prefix test would say it is.
bool startsWithAll(const QStringList &components, const QStringList &prefix)
{
    if (components.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (components.at(i) != prefix.at(i))
            return false;
    }
    return true;
}

// An empty result means the folder has no German label; "Downloads" maps to itself so that callers
// still see it as a known folder.
QString germanName(const QString &component)
{
    if (component == QLatin1String("Documents"))
        return QStringLiteral("Dokumente");
    if (component == QLatin1String("Desktop"))
        return QStringLiteral("Schreibtisch");
    if (component == QLatin1String("Downloads"))
        return QStringLiteral("Downloads");
    return {};
}

// A piece of a readable path comes from text others can write (a move note), so it may
// only ever name one entry of the folder before it.
bool isSingleComponent(const QString &piece)
{
    return !piece.isEmpty() && piece != QLatin1String(".") && piece != QLatin1String("..")
        && !piece.contains(QLatin1Char('/')) && !piece.contains(QChar(0));
}

// The added "/" keeps a sibling such as "/x/base2" from counting as inside "/x/base".
bool staysInside(const QString &path, const QString &base)
{
    const QString resolvedBase = Files::resolvedPath(base);
    const QString resolved = Files::resolvedPath(path);
    return resolved == resolvedBase || resolved.startsWith(resolvedBase + QLatin1Char('/'));
}

// The exact names match ignoring case; the two prefix tests below are case-sensitive.
bool isMarker(const QString &component)
{
    for (const QLatin1String marker : {SharedFolderNames::modelTraining, SharedFolderNames::models,
                                       SharedFolderNames::phoneExchange, QLatin1String("Fingerabdruecke"),
                                       QLatin1String("Backups")}) {
        if (component.compare(marker, Qt::CaseInsensitive) == 0)
            return true;
    }
    return component.startsWith(SharedFolderNames::models + QLatin1Char(' '))
        || component.startsWith(QLatin1String("WhisperModell-"));
}

} // namespace

// SkipEmptyParts drops the empty pieces that doubled or trailing slashes leave; the root itself
// gives just {"/"}.
QStringList pathComponents(const QString &path)
{
    QStringList components{QStringLiteral("/")};
    components += Files::standardizedPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return components;
}

QString homeFolder()
{
    return QDir::homePath();
}

QString readablePath(const QString &folder, const QString &home)
{
    const QStringList homeComponents = pathComponents(home);
    const QStringList components = pathComponents(folder);
    // Outside home the readable form is every name joined by the separator, without the root:
    // "/Volumes/Data/X" gives "Volumes › Data › X".
    if (!startsWithAll(components, homeComponents)) {
        QStringList parts = components;
        parts.removeAll(QStringLiteral("/"));
        return parts.join(kSeparator);
    }

    // With home "/Users/ann", "/Users/ann/Library/Mobile Documents/com~apple~CloudDocs/Talvo"
    // gives rel = {"Library", "Mobile Documents", "com~apple~CloudDocs", "Talvo"} and the text
    // "iCloud Drive › Talvo".
    const QStringList rel = components.mid(homeComponents.size());
    if (rel.size() >= 3 && rel.at(0) == QLatin1String("Library") && rel.at(1) == QLatin1String("Mobile Documents")) {
        // An app's own container keeps its folder name.
        const qsizetype from = rel.at(2) == QLatin1String("com~apple~CloudDocs") ? 3 : 2;
        return (QStringList{kICloudDrive} + rel.mid(from)).join(kSeparator);
    }
    if (rel.size() >= 3 && rel.at(0) == QLatin1String("Library") && rel.at(1) == QLatin1String("CloudStorage")) {
        // The provider's label is the first dash-separated piece of its folder name; when
        // splitting gives nothing, the whole name is used.
        const QStringList pieces = SharedFolderFiles::splitAtDashes(rel.at(2));
        const QString provider = pieces.isEmpty() ? rel.at(2) : pieces.first();
        return (QStringList{provider} + rel.mid(3)).join(kSeparator);
    }
    if (!rel.isEmpty() && !germanName(rel.at(0)).isEmpty()) {
        const QString text = (QStringList{germanName(rel.at(0))} + rel.mid(1)).join(kSeparator);
        // Desktop and Documents may be synced to the cloud drive.
        return isUbiquitous(folder) ? kICloudDrive + kSeparator + text : text;
    }
    // Any other place in home, and home itself, is shown under "Benutzerordner".
    return (QStringList{QStringLiteral("Benutzerordner")} + rel).join(kSeparator);
}

bool isUbiquitous(const QString &path)
{
    return cloudStatus()->isUbiquitous(path);
}

std::optional<QString> folderForReadablePath(const QString &text, const QString &home)
{
    QStringList pieces;
    // Splitting on the bare separator character and trimming each piece accepts text whose spacing
    // differs from readablePath's; empty pieces are dropped, so doubled separators do no harm.
    for (const QString &piece : text.split(QChar(0x203A))) {
        const QString trimmed = Text::trimmedHorizontalSpace(piece);
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    if (pieces.isEmpty())
        return std::nullopt;
    const QString first = pieces.takeFirst();
    for (const QString &piece : pieces) {
        if (!isSingleComponent(piece))
            return std::nullopt;
    }

    QStringList bases;
    if (first == kICloudDrive) {
        bases.append(home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs"));
    } else if (first == QLatin1String("Dokumente")) {
        bases.append(home + QStringLiteral("/Documents"));
    } else if (first == QLatin1String("Schreibtisch")) {
        bases.append(home + QStringLiteral("/Desktop"));
    } else if (first == QLatin1String("Downloads")) {
        bases.append(home + QStringLiteral("/Downloads"));
    } else {
        const QString providers = home + QStringLiteral("/Library/CloudStorage");
        // Folder names equal to the label, or starting with the label and a dash, are taken, in
        // the order listEntries gives them.
        for (const QString &entry : SharedFolderFiles::listEntries(providers, HiddenEntries::include)) {
            const QString name = SharedFolderFiles::lastComponent(entry);
            if (name == first || name.startsWith(first + QLatin1Char('-')))
                bases.append(entry);
        }
    }

    // The first base that yields an existing directory wins. Without further pieces the base
    // itself is the candidate.
    for (const QString &base : bases) {
        const QString candidate = pieces.isEmpty() ? base : base + QLatin1Char('/') + pieces.join(QLatin1Char('/'));
        if (QFileInfo(candidate).isDir() && staysInside(candidate, base))
            return candidate;
    }
    return std::nullopt;
}

std::optional<SubfolderFinding> enclosingMacFolder(const QString &folder)
{
    // The first marker from the root decides: "/Users/ann/Talvo/Backups/Old" gives macFolder
    // "/Users/ann/Talvo" and subPath "Backups/Old".
    const QStringList components = pathComponents(folder);
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (!isMarker(components.at(i)))
            continue;
        // A marker right below the root is a folder of its own, not a subfolder.
        if (i <= 1)
            return std::nullopt;
        return SubfolderFinding{joinComponents(components.mid(0, i)), components.mid(i).join(QLatin1Char('/'))};
    }
    return std::nullopt;
}

QString macFolderOf(const QString &folder)
{
    const std::optional<SubfolderFinding> finding = enclosingMacFolder(folder);
    return finding ? finding->macFolder : folder;
}

bool isSameFile(const QString &a, const QString &b)
{
    return Files::resolvedPath(a) == Files::resolvedPath(b);
}

} // namespace Halvora::SharedFolder
