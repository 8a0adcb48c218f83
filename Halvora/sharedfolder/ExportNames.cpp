#include "ExportNames.h"

#include "records/ModelFolders.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QStringList>

namespace Halvora::SharedFolder {

namespace {

const auto kOtherLabel = QStringLiteral("Sonstige");

} // namespace

const QRegularExpression &deviceItemPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^Talvo-.+-[0-9A-Za-z]{4}$"));
    return pattern;
}

const QRegularExpression &exportNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.*)-ModellTraining(?:-\\d{8}-\\d{6})?$"));
    return pattern;
}

const QRegularExpression &deviceFilePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^Talvo-(.+)-([0-9A-Za-z]{4})$"));
    return pattern;
}

bool isValidDeviceCode(const QString &code)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z]{4}")));
    return pattern.match(code).hasMatch();
}

QString folderNameForLabel(const QString &label)
{
    QString name = label;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QChar(0), QLatin1Char('-'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return kOtherLabel;
    // A hidden folder is never listed again, and the person's data would vanish in it.
    for (qsizetype i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    return ModelFolders::fittedName(name);
}

std::optional<QString> exportNamePrefix(const QString &base)
{
    // Every export name holds this; most other names are turned away without the pattern.
    if (!base.contains(QLatin1String("-ModellTraining")))
        return std::nullopt;
    const QRegularExpressionMatch match = exportNamePattern().match(base);
    if (!match.hasMatch() || match.capturedStart(1) < 0)
        return std::nullopt;
    return match.captured(1);
}

QString deviceIDFromPrefix(const QString &prefix)
{
    const QStringView piece = SharedFolderFiles::lastPiece(prefix);
    return piece.isEmpty() ? prefix : piece.toString();
}

QString labelFromPrefix(const QString &prefix)
{
    QStringList pieces = SharedFolderFiles::splitAtDashes(prefix);
    if (!pieces.isEmpty() && pieces.first() == QLatin1String("Talvo"))
        pieces.removeFirst();
    if (pieces.size() > 1)
        pieces.removeLast(); // the device code
    // The label names a folder; a name like ".." must not lead out of its parent.
    return folderNameForLabel(pieces.join(QLatin1Char('-')));
}

std::optional<QString> deviceIDFromExportName(const QString &base)
{
    const std::optional<QString> prefix = exportNamePrefix(base);
    if (!prefix)
        return std::nullopt;
    return deviceIDFromPrefix(*prefix);
}

QString collectionLabelFromExportName(const QString &base)
{
    const std::optional<QString> prefix = exportNamePrefix(base);
    if (!prefix)
        return kOtherLabel;
    return labelFromPrefix(*prefix);
}

} // namespace Halvora::SharedFolder
