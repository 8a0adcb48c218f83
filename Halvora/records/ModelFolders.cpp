#include "ModelFolders.h"

#include "ModelFolderListing.h"
#include "SharedFolderNames.h"

#include "TextCompare.h"
#include "UnicodeCategories.h"
#include "catalog/PhoneModels.h"
#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "platform/TextHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace Halvora::ModelFolders {

namespace {

const QString modelsFolderName = SharedFolderNames::models;

// The text as Unicode scalars; a lone surrogate reads as U+FFFD.
QList<char32_t> scalars(const QString &text)
{
    QList<char32_t> result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            result.append(0xFFFD);
        } else {
            result.append(c.unicode());
        }
    }
    return result;
}

} // namespace

namespace detail {

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QStringList listNames(const QString &folder, HiddenEntries hidden)
{
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (hidden == HiddenEntries::include)
        filters |= QDir::Hidden;
    return QDir(folder).entryList(filters, QDir::Name);
}

} // namespace detail

using namespace detail;

QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

char32_t replaceDisallowedScalar(char32_t scalar)
{
    const bool allowed = scalar == U'-' || scalar == U'_' || isLetterOrMark(scalar) || isNumber(scalar);
    return allowed ? scalar : U'-';
}

QString sanitizedName(const QString &raw)
{
    const QList<char32_t> text = scalars(Text::trimmedWhitespace(raw));

    // Replace, collapse runs of "-" into one, trim "-" at both ends, in one pass.
    QString result;
    bool pendingDash = false;
    for (const char32_t original : text) {
        const char32_t scalar = replaceDisallowedScalar(original);
        if (scalar == U'-') {
            pendingDash = true;
            continue;
        }
        if (pendingDash && !result.isEmpty())
            result.append(QLatin1Char('-'));
        pendingDash = false;
        result.append(QString::fromUcs4(&scalar, 1));
    }
    return result.isEmpty() ? QStringLiteral("Modell") : fittedName(result);
}

QString fittedName(const QString &name)
{
    const qsizetype bytes = name.toUtf8().size();
    if (bytes <= maxNamePartBytes)
        return name;
    const std::optional<NameVersion> split = splitNameVersion(name);
    if (split && split->name.toUtf8().size() <= maxNamePartBytes && bytes <= maxNameBytes)
        return name;
    // The version stays unless it comes behind a run of "_" longer than its room.
    QString tail = split ? name.mid(split->name.size()) : QString();
    if (tail.toUtf8().size() > maxNameBytes - maxNamePartBytes)
        tail.clear();
    QString head = Text::cutToUtf8Bytes(name.chopped(tail.size()), maxNamePartBytes);
    while (head.endsWith(QLatin1Char('-')))
        head.chop(1);
    // A first character longer than the room (a letter under many marks) leaves nothing.
    return (head.isEmpty() ? QStringLiteral("Modell") : head) + tail;
}

std::optional<NameVersion> splitNameVersion(const QString &modelName)
{
    // Written to behave as the pattern "^(.*?)[-_ ]*[vV](\d+)$" does in ICU: "." stops at
    // any line terminator, "$" also matches before one final terminator, and "\d" takes
    // every decimal digit (a non-ASCII one then fails to parse below).
    static const QRegularExpression pattern(
        QStringLiteral("^([^\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]*?)[-_ ]*[vV](\\d+)"
                       "(?:\\r\\n|[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}])?\\z"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(modelName);
    if (!match.hasMatch() || !match.hasCaptured(1) || !match.hasCaptured(2))
        return std::nullopt;
    const std::optional<qint64> version = parseDecimalInteger(match.capturedView(2));
    if (!version)
        return std::nullopt;
    const QString name = match.captured(1);
    if (name.isEmpty())
        return std::nullopt;
    return NameVersion{name, *version};
}

QStringList knownModelNames(const std::optional<QString> &sharedFolder)
{
    QStringList names;
    const QString work = childPath(dataFolderPath(), DataFolderNames::work);
    for (const QString &entry : listNames(work, HiddenEntries::include)) {
        if (QFileInfo::exists(childPath(childPath(work, entry), QStringLiteral("model/model.safetensors"))))
            names.append(entry);
    }
    if (sharedFolder) {
        for (const Model &model : findModels(*sharedFolder))
            names.append(model.name);
    }
    return names;
}

qint64 nextVersion(const QList<qint64> &versions)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 highest = 0;
    for (qint64 version : versions)
        highest = std::max(highest, version);
    if (highest < largest)
        return highest + 1;

    // The highest has no successor: take the first gap instead, so the proposal is
    // never a name that is already in use.
    const QSet<qint64> taken(versions.cbegin(), versions.cend());
    qint64 candidate = 1;
    while (taken.contains(candidate))
        ++candidate;
    return candidate;
}

QString nextModelName(const QString &base, const std::optional<QString> &sharedFolder)
{
    return nextModelName(base, knownModelNames(sharedFolder));
}

QString nextModelName(const QString &base, const QStringList &known)
{
    // The sanitiser leaves room for "-V" and the largest version: the proposal is never cut.
    const QString name = sanitizedName(base);
    QList<qint64> versions;
    for (const QString &model : known) {
        const std::optional<NameVersion> split = splitNameVersion(model);
        if (split && equalIgnoringCase(split->name, name))
            versions.append(split->version);
    }
    // A name ending in "_", or made of nothing else, splits to another name part (or to
    // none), so its own models were not counted above: step past them instead of
    // proposing a name that is in use.
    const auto taken = [&known](const QString &candidate) {
        return std::any_of(known.cbegin(), known.cend(),
                           [&candidate](const QString &model) { return equalIgnoringCase(model, candidate); });
    };
    QString proposal = name + QStringLiteral("-V") + QString::number(nextVersion(versions));
    while (taken(proposal)) {
        versions.append(nextVersion(versions));
        proposal = name + QStringLiteral("-V") + QString::number(nextVersion(versions));
    }
    return proposal;
}

const QStringList &coreMLBundles()
{
    static const QStringList bundles{QStringLiteral("AudioEncoder.mlmodelc"),
                                     QStringLiteral("TextDecoder.mlmodelc"),
                                     QStringLiteral("MelSpectrogram.mlmodelc")};
    return bundles;
}

const QStringList &requiredFiles()
{
    static const QStringList files =
        coreMLBundles() + QStringList{QStringLiteral("tokenizer.json"), QStringLiteral("config.json")};
    return files;
}

QStringList personFolders(const QString &sharedFolder)
{
    const QString models = childPath(sharedFolder, modelsFolderName);
    // A link in place of "WhisperModelle" leads out of the shared folder, where the phone
    // never looks.
    if (!Files::staysInside(sharedFolder, models))
        return {};
    QStringList folders;
    for (const QString &entry : listNames(models, HiddenEntries::skip)) {
        const QString path = childPath(models, entry);
        if (Files::isRealFolder(path))
            folders.append(path);
    }
    return folders;
}

std::optional<QString> personModelFolder(const QString &sharedFolder, const QString &person,
                                         QString *error)
{
    const QString name = sanitizedName(person);
    const QString models = childPath(sharedFolder, modelsFolderName);
    const QString candidate = childPath(models, name);
    // A link on the way would put the model outside the shared folder.
    if (!Files::staysInside(sharedFolder, models)) {
        if (error)
            *error = Files::errorText(ENOTDIR, candidate);
        return std::nullopt;
    }
    // Only a real folder, for the same reason.
    if (Files::isRealFolder(candidate))
        return candidate;

    for (const QString &folder : personFolders(sharedFolder)) {
        if (equalIgnoringCase(QFileInfo(folder).fileName(), name))
            return folder;
    }

    if (!Files::makeFolder(candidate, error))
        return std::nullopt;
    return candidate;
}

namespace {

QString pathExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot marks a hidden name, not an extension.
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

QDateTime modificationDate(const QString &path)
{
    const QDateTime date = QFileInfo(path).lastModified().toUTC();
    return date.isValid() ? date : distantPast();
}

} // namespace

void scanPersonFolder(const QString &folder, QList<Model> &models)
{
    for (const QString &entry : listNames(folder, HiddenEntries::include)) {
        const std::optional<NameVersion> split = splitNameVersion(entry);
        if (!split || !pathExtension(entry).isEmpty())
            continue;
        const QString path = childPath(folder, entry);
        models.append(Model{path, entry, split->name, modificationDate(path), folder});
    }
}

QList<Model> findModels(const QString &sharedFolder)
{
    static const QString loosePrefix = QStringLiteral("WhisperModell-");
    static const QString oldFolderPrefix = SharedFolderNames::models + QLatin1Char(' ');
    static const QString placeholderSuffix = QStringLiteral(".icloud");

    QList<Model> models;
    for (const QString &entry : listNames(sharedFolder, HiddenEntries::include)) {
        const QString path = childPath(sharedFolder, entry);
        QString name = entry;
        if (name.startsWith(QLatin1Char('.')) && name.endsWith(placeholderSuffix))
            name = name.size() >= 8 ? name.mid(1, name.size() - 8) : QString();

        if (name.startsWith(loosePrefix)) {
            const QString rest = name.mid(loosePrefix.size());
            if (const std::optional<NameVersion> split = splitNameVersion(rest))
                models.append(Model{path, rest, split->name, modificationDate(path), sharedFolder});
        } else if (name.startsWith(oldFolderPrefix)) {
            // Folders only, never a link out of the shared folder, as in "WhisperModelle".
            if (Files::isRealFolder(path))
                scanPersonFolder(path, models);
        } else if (name == modelsFolderName && Files::isRealFolder(path)) {
            for (const QString &person : listNames(path, HiddenEntries::include)) {
                const QString personPath = childPath(path, person);
                if (Files::isRealFolder(personPath))
                    scanPersonFolder(personPath, models);
            }
        }
    }
    return models;
}

QStringList missingFiles(const QStringList &names, const QString &folder)
{
    QStringList missing;
    for (const QString &name : names) {
        if (!QFileInfo::exists(childPath(folder, name)))
            missing.append(name);
    }
    return missing;
}

} // namespace Halvora::ModelFolders
