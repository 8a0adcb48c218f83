#include "SharedFolderManager.h"

#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;

const auto kOtherLabel = QStringLiteral("Sonstige");

bool isLaterThan(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a)
        return false;
    return !b || *a > *b;
}

struct DeviceFileBody {
    QString model;
    qint64 memoryMB = 0;
};

// {"model": text, "memoryMB": whole number > 0}; anything else is no device file.
std::optional<DeviceFileBody> readDeviceFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue model = object.value(QLatin1String("model"));
    const std::optional<qint64> memoryMB = exactInteger(object.value(QLatin1String("memoryMB")));
    if (!model.isString() || !memoryMB || *memoryMB <= 0)
        return std::nullopt;
    return DeviceFileBody{model.toString(), *memoryMB};
}

// The names of an iCloud placeholder ".<name>.icloud" stand for the file itself.
QString nameBehindPlaceholder(const QString &name)
{
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".icloud")))
        return name;
    QString inner = name.mid(1);
    inner.chop(7);
    return inner;
}

QString deviceIDFromPrefix(const QString &prefix)
{
    const QStringView piece = lastPiece(prefix);
    return piece.isEmpty() ? prefix : piece.toString();
}

QString labelFromPrefix(const QString &prefix)
{
    QStringList pieces = splitAtDashes(prefix);
    if (!pieces.isEmpty() && pieces.first() == QLatin1String("Talvo"))
        pieces.removeFirst();
    if (pieces.size() > 1)
        pieces.removeLast(); // the device code
    // The label names a folder; a name like ".." must not lead out of its parent.
    return SharedFolderManager::folderNameForLabel(pieces.join(QLatin1Char('-')));
}

} // namespace

const QRegularExpression &SharedFolderManager::deviceItemPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^Talvo-.+-[0-9A-Za-z]{4}$"));
    return pattern;
}

const QRegularExpression &SharedFolderManager::exportNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.*)-ModellTraining(?:-\\d{8}-\\d{6})?$"));
    return pattern;
}

const QRegularExpression &SharedFolderManager::deviceFilePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^Talvo-(.+)-([0-9A-Za-z]{4})$"));
    return pattern;
}

bool SharedFolderManager::isValidDeviceCode(const QString &code)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z]{4}")));
    return pattern.match(code).hasMatch();
}

QString SharedFolderManager::folderNameForLabel(const QString &label)
{
    QString name = label;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QChar(0), QLatin1Char('-'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return kOtherLabel;
    return name;
}

std::optional<QString> SharedFolderManager::exportNamePrefix(const QString &base)
{
    // Every export name holds this; most other names are turned away without the pattern.
    if (!base.contains(QLatin1String("-ModellTraining")))
        return std::nullopt;
    const QRegularExpressionMatch match = exportNamePattern().match(base);
    if (!match.hasMatch() || match.capturedStart(1) < 0)
        return std::nullopt;
    return match.captured(1);
}

std::optional<QString> SharedFolderManager::deviceIDFromExportName(const QString &base)
{
    const std::optional<QString> prefix = exportNamePrefix(base);
    if (!prefix)
        return std::nullopt;
    return deviceIDFromPrefix(*prefix);
}

QString SharedFolderManager::collectionLabelFromExportName(const QString &base)
{
    const std::optional<QString> prefix = exportNamePrefix(base);
    if (!prefix)
        return kOtherLabel;
    return labelFromPrefix(*prefix);
}

SharedFolderManager::TextMap SharedFolderManager::scanDeviceNames(const QString &folder)
{
    // Hidden entries count: placeholders of files not yet downloaded are hidden.
    QStringList candidates = listEntries(folder, true);
    const QStringList exchange = listEntries(folder + QStringLiteral("/TelefonAustausch"), true);
    candidates += exchange;
    for (const QString &entry : exchange) {
        if (Files::isRealFolder(entry))
            candidates += listEntries(entry, true);
    }
    for (const QString &entry : listEntries(folder + QStringLiteral("/ModellTraining"), true)) {
        if (Files::isRealFolder(entry))
            candidates += listEntries(entry, true);
        else
            candidates.append(entry);
    }

    TextMap names;
    // A phone leaves many exports under one prefix; each prefix is taken apart once.
    QHash<QString, std::pair<QString, QString>> codeAndLabel;
    for (const QString &candidate : candidates) {
        const QString name = nameBehindPlaceholder(lastComponent(candidate));
        std::optional<QString> base;
        for (const char *ending : {".mireldb", ".geraet", ".mireldx"}) {
            if (name.endsWith(QLatin1String(ending))) {
                base = name.chopped(qsizetype(qstrlen(ending)));
                break;
            }
        }
        if (!base)
            continue;

        if (const std::optional<QString> prefix = exportNamePrefix(*base)) {
            auto known = codeAndLabel.constFind(*prefix);
            if (known == codeAndLabel.cend())
                known = codeAndLabel.insert(*prefix, {deviceIDFromPrefix(*prefix), labelFromPrefix(*prefix)});
            names.insert(known->first, known->second);
            continue;
        }
        if (deviceItemPattern().match(*base).hasMatch()) {
            QStringList pieces = splitAtDashes(*base);
            const QString code = pieces.takeLast();
            if (!pieces.isEmpty() && pieces.first() == QLatin1String("Talvo"))
                pieces.removeFirst();
            names.insert(code, pieces.join(QLatin1Char('-')));
        }
    }
    return names;
}

void SharedFolderManager::sortExportsIntoPersonFolders(const QString &folder)
{
    for (const QString &entry : listEntries(folder, false)) {
        if (pathExtension(entry) != QLatin1String("mireldb"))
            continue;
        const std::optional<QString> prefix = exportNamePrefix(baseName(entry));
        if (!prefix)
            continue;
        const QString target = folder + QLatin1Char('/') + labelFromPrefix(*prefix);
        const QString destination = target + QLatin1Char('/') + lastComponent(entry);
        // A link in place of the person folder would carry the export out of the folder.
        if (Files::itemExists(destination) || QFileInfo(target).isSymLink())
            continue;
        QDir().mkpath(target);
        Files::moveItem(entry, destination); // a failed move leaves the export where it is
    }
}

void SharedFolderManager::readDeviceReports()
{
    QStringList folders;
    if (m_folderURL)
        folders.append(*m_folderURL);
    for (const QString &path : m_deviceFolders) {
        if (path != localOnly())
            folders.append(path);
    }
    folders.removeDuplicates();

    QList<DeviceReport> reports;
    QHash<QString, qsizetype> indexOfCode;
    for (const QString &folder : folders) {
        const QString folderPath = Files::standardizedPath(folder);
        for (const QString &personFolder : listEntries(folder + QStringLiteral("/TelefonAustausch"), true)) {
            for (const QString &file : listEntries(personFolder, true)) {
                if (pathExtension(file) != QLatin1String("geraet"))
                    continue;
                const QRegularExpressionMatch match = deviceFilePattern().match(baseName(file));
                if (!match.hasMatch())
                    continue;
                const std::optional<DeviceFileBody> body = readDeviceFile(file);
                if (!body)
                    continue;
                const DeviceReport report{match.captured(2), match.captured(1), body->model, body->memoryMB,
                                          folderPath, modificationDate(file)};
                const auto known = indexOfCode.constFind(report.id);
                if (known == indexOfCode.cend()) {
                    indexOfCode.insert(report.id, reports.size());
                    reports.append(report);
                } else if (!isLaterThan(reports.at(*known).lastSeen, report.lastSeen)) {
                    reports[*known] = report; // on equal dates the later-found file wins
                }
            }
        }
    }
    setDeviceReports(reports);
}

QStringList SharedFolderManager::rootItemsExceptDeviceItems() const
{
    if (!m_folderURL)
        return {};
    QStringList items;
    for (const QString &entry : listEntries(*m_folderURL, false)) {
        if (!deviceItemPattern().match(baseName(entry)).hasMatch())
            items.append(entry);
    }
    return items;
}

} // namespace Halvora
