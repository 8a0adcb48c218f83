#include "SharedFolderFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>

#include <algorithm>

namespace Halvora::SharedFolderFiles {

QStringList listEntries(const QString &folder, bool includeHidden)
{
    QDir::Filters filters = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    if (includeHidden)
        filters |= QDir::Hidden;
    const QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList(filters, QDir::Unsorted))
        paths.append(dir.filePath(name));
    return paths;
}

bool isDirectory(const QString &path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isDir();
}

QString lastComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QString pathExtension(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString baseName(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

std::optional<QDateTime> modificationDate(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified().toUTC();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<qint64> fileSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.size();
}

QString trimHorizontalSpace(const QString &text)
{
    const auto isSpace = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QStringList splitAtDashes(const QString &text)
{
    return text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

bool codePointLess(const QString &a, const QString &b)
{
    // UTF-16 order would put characters above the surrogate range before emoji.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

std::optional<qint64> exactInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives its fallback for fractions and out-of-range numbers.
    const qint64 first = value.toInteger(1);
    if (first != value.toInteger(2))
        return std::nullopt;
    return first;
}

} // namespace Halvora::SharedFolderFiles
