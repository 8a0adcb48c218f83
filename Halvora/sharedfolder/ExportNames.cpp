#include "ExportNames.h"

#include "records/ModelFolders.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QStringList>

#include <algorithm>

namespace Halvora::SharedFolder {

namespace {

const auto kOtherLabel = QStringLiteral("Sonstige");

} // namespace

// Each pattern matches the whole name: a "$" would also match before a final line feed.
const QRegularExpression &deviceItemPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("Talvo-.+-[0-9A-Za-z]{4}")));
    return pattern;
}

const QRegularExpression &exportNamePattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(.*)-ModellTraining(?:-\\d{8}-\\d{6})?")));
    return pattern;
}

const QRegularExpression &deviceFilePattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("Talvo-(.+)-([0-9A-Za-z]{4})")));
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

namespace {

const auto kExportMark = QLatin1String("-ModellTraining");

bool isAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool hasLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
            || c == QChar(0x2029);
    });
}

// The prefix of the names the phone writes ("…-ModellTraining" and
// "…-ModellTraining-20240501-183000"), read without the pattern: a scan asks this of
// every package. Any other name is left to the pattern.
std::optional<QString> plainExportNamePrefix(const QString &base)
{
    if (hasLineBreak(base))
        return std::nullopt;
    if (base.endsWith(kExportMark))
        return base.left(base.size() - kExportMark.size());
    constexpr qsizetype stampLength = 16; // "-20240501-183000"
    const qsizetype mark = base.size() - stampLength - kExportMark.size();
    if (mark < 0)
        return std::nullopt;
    const QStringView stamp = QStringView(base).mid(mark + kExportMark.size());
    if (QStringView(base).mid(mark, kExportMark.size()) != kExportMark || stamp.at(0) != u'-' || stamp.at(9) != u'-'
        || !isAsciiDigits(stamp.mid(1, 8)) || !isAsciiDigits(stamp.mid(10, 6)))
        return std::nullopt;
    return base.left(mark);
}

} // namespace

std::optional<QString> exportNamePrefix(const QString &base)
{
    // Every export name holds this; most other names are turned away without the pattern.
    if (!base.contains(kExportMark))
        return std::nullopt;
    if (std::optional<QString> prefix = plainExportNamePrefix(base))
        return prefix;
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
    // The person's name as the phone wrote it: the phone finds its models under the
    // sanitised form of it. Only the export folder made from it needs folderNameForLabel.
    const QString label = pieces.join(QLatin1Char('-'));
    return label.isEmpty() ? kOtherLabel : label;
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
