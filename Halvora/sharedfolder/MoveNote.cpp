/*
 * Reads and interprets the note a phone leaves in a shared folder after moving. read finds the
 * file, or asks for the download of its cloud placeholder, decodes it as strict UTF-8 and hands
 * the text to parse, which picks out the author and path lines. noticeText turns parsed content
 * into a German sentence, and remove takes away both the note and its placeholder.
 */
#include "MoveNote.h"

#include "platform/CloudStatus.h"
#include "platform/FileServices.h"
#include "platform/TextHelpers.h"

#include <QFile>
#include <QStringDecoder>

namespace Halvora {

namespace {

const auto kAuthorPrefix = QStringLiteral("Umgezogen: ");
const auto kPathPrefix = QStringLiteral("Neuer Mac-Ordner: ");
const auto kSinceMarker = QStringLiteral(" (seit ");

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // LF, VT, FF, CR, NEL and the Unicode line and paragraph separators each count as a break.
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Every newline character ends a line by itself, so CR LF leaves an empty line between.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.at(i))) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The text after the last break is always appended, so "a\n" gives "a" and an empty line.
    lines.append(text.mid(start));
    return lines;
}

QString trimBlanksAndFullStops(const QString &text)
{
    return Text::trimmed(text, [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('.'); });
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // Stateless decoding sets the error on any invalid byte sequence, and the whole note is
    // refused rather than read with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString MoveNote::fileName()
{
    return QStringLiteral("Talvo \u2013 umgezogen.txt");
}

QString MoveNote::placeholderName()
{
    // The name a not yet downloaded cloud file has: a leading dot, and ".icloud" added to the
    // note's name.
    return QLatin1Char('.') + fileName() + QStringLiteral(".icloud");
}

std::optional<MoveNote::Content> MoveNote::read(const QString &folder)
{
    const QString note = folder + QLatin1Char('/') + fileName();
    // When neither the note nor its placeholder exists, the read below fails and absent results.
    if (!Files::itemExists(note)) {
        if (Files::itemExists(folder + QLatin1Char('/') + placeholderName())) {
            cloudStatus()->startDownload(note);
            return std::nullopt;
        }
    }
    const std::optional<QByteArray> contents = Files::readRegularFile(note);
    if (!contents)
        return std::nullopt;
    const std::optional<QString> text = decodeUtf8(*contents);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

std::optional<MoveNote::Content> MoveNote::parse(const QString &text)
{
    std::optional<QStringList> authors;
    std::optional<QString> path;
    for (const QString &line : splitLines(text)) {
        // A later matching line replaces an earlier one, so the last author line and the last path
        // line win.
        if (line.startsWith(kAuthorPrefix)) {
            QStringList names;
            // Names are split at commas and empty pieces dropped: "Mac, , Ina" gives "Mac" and
            // "Ina".
            for (const QString &piece : line.mid(kAuthorPrefix.size()).split(QLatin1Char(','))) {
                const QString name = Text::trimmedHorizontalSpace(piece);
                if (!name.isEmpty())
                    names.append(name);
            }
            authors = names;
        }
        if (line.startsWith(kPathPrefix)) {
            QString rest = line.mid(kPathPrefix.size());
            // The last " (seit " starts a trailing remark that is cut off before trimming:
            // "/Users/a/Talvo (seit gestern)." becomes "/Users/a/Talvo".
            const qsizetype since = rest.lastIndexOf(kSinceMarker);
            if (since >= 0)
                rest.truncate(since);
            path = trimBlanksAndFullStops(rest);
        }
    }
    // Without a non-empty path the note is unusable; missing authors only fall back to a generic
    // subject.
    if (!path || path->isEmpty())
        return std::nullopt;
    if (!authors || authors->isEmpty())
        authors = QStringList{QStringLiteral("Ein anderes Gerät")};
    return Content{*authors, *path};
}

QString MoveNote::noticeText(const Content &note)
{
    QStringList names;
    for (const QString &author : note.authors)
        names.append(author == QLatin1String("Mac") ? QStringLiteral("Der Mac") : author);

    // Three names "A", "B", "C" become "A, B und C" with the plural verb; one name takes "nutzt".
    QString subject;
    if (names.isEmpty())
        subject = QStringLiteral("Ein anderes Gerät");
    else if (names.size() == 1)
        subject = names.first();
    else
        subject = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ")
            + names.last();
    const QString verb = names.size() < 2 ? QStringLiteral("nutzt") : QStringLiteral("nutzen");
    return subject + QLatin1Char(' ') + verb + QStringLiteral(" jetzt einen anderen Mac-Ordner: ")
        + note.newPath + QLatin1Char('.');
}

void MoveNote::remove(const QString &folder)
{
    for (const QString &name : {fileName(), placeholderName()}) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!Files::itemExists(path))
            continue;
        // When moving to the Trash fails, the item is deleted outright.
        if (!Files::moveToTrash(path))
            QFile::remove(path);
    }
}

} // namespace Halvora
