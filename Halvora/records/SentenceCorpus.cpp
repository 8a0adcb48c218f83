/*
 * Loads the German sentence bank once, indexes it by token, and picks sentences from it.
 * loadIfNeeded reads the file under the mutex, splits it into lines and builds the
 * token-to-sentence-number index; each picking method calls it first. Picks are seeded, so the
 * same word or salt over the same bank gives the same order. Every pick passes through accept,
 * which applies the used set and the two-per-opening cap that callers carry between calls. The
 * static wrappers at the end hand the work to PracticeSentences and SentSentences.
 */
#include "SentenceCorpus.h"

#include "PracticeSentences.h"
#include "SentSentences.h"
#include "UnicodeCategories.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

namespace Halvora {

namespace {

constexpr char16_t lineFeed = u'\n';
constexpr char16_t carriageReturn = u'\r';

QString bankPath()
{
    // qgetenv gives a null array only when the variable is unset, so any set value replaces the
    // bundled bank; a relative path is resolved against the current directory.
    const QByteArray override = qgetenv("MIREL_CORPUS");
    if (!override.isNull())
        return QFileInfo(QString::fromLocal8Bit(override)).absoluteFilePath();
    return resourcePath(QStringLiteral("sentence_bank_de.txt"));
}

// Where the key first stands among a sentence's tokens decides its bucket.
enum class Position { start, middle, end, absent };

Position positionOf(const QString &key, const QString &sentence)
{
    const QStringList tokens = SentenceCorpus::tokenize(sentence);
    // indexOf finds the first occurrence, so in "das ist das" the key "das" counts as start, not
    // end.
    const qsizetype at = tokens.indexOf(key);
    if (at < 0)
        return Position::absent;
    if (at == 0)
        return Position::start;
    if (at == tokens.size() - 1)
        return Position::end;
    return Position::middle;
}

} // namespace

SentenceCorpus &SentenceCorpus::shared()
{
    // A function-local static, so concurrent first calls still create just one instance.
    static SentenceCorpus instance;
    return instance;
}

QStringList SentenceCorpus::splitLines(const QString &text)
{
    QStringList lines;
    for (QStringView piece : QStringView(text).split(lineFeed, Qt::SkipEmptyParts)) {
        // A bank saved with Windows line ends must not load as one giant sentence.
        if (piece.endsWith(carriageReturn))
            piece.chop(1);
        // "a\r\n\r\nb" splits into "a\r", "\r" and "b"; the chop turns the middle piece empty, and
        // it is dropped here.
        if (!piece.isEmpty())
            lines.append(piece.toString());
    }
    return lines;
}

void SentenceCorpus::loadIfNeeded()
{
    QMutexLocker locker(&m_lock);
    if (m_loaded)
        return;
    // Set before reading, so a missing file or bad UTF-8 leaves the bank empty for good instead of
    // being retried on every call.
    m_loaded = true;

    // A set MIREL_CORPUS wins even when its file can't be read: the bank then stays empty.
    const std::optional<QByteArray> bytes = Files::readRegularFile(bankPath());
    if (!bytes)
        return;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    // One invalid UTF-8 sequence discards the whole bank rather than loading part of it.
    if (decoder.hasError())
        return;

    QStringList lines = splitLines(text);
    // Sentence numbers are 32-bit; lines past that limit are not used.
    constexpr qsizetype limit = qsizetype(std::numeric_limits<qint32>::max()) + 1;
    // The last line kept then has number 2147483647, the largest qint32, so the casts below can't
    // wrap.
    if (lines.size() > limit)
        lines.resize(limit);

    QHash<QString, QList<qint32>> index;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList tokens = tokenize(lines.at(i));
        // Each sentence number is listed once per token, and since i rises, every token's list
        // stays ascending.
        tokens.removeDuplicates();
        for (const QString &token : std::as_const(tokens))
            index[token].append(qint32(i));
    }
    // The members change only after the index is complete, and still under the lock.
    m_sentences = std::move(lines);
    m_index = std::move(index);
}

const QStringList &SentenceCorpus::sentences()
{
    loadIfNeeded();
    return m_sentences;
}

QList<qint32> SentenceCorpus::sentenceNumbers(const QString &token)
{
    loadIfNeeded();
    // An unknown token gives an empty list.
    return m_index.value(token);
}

QStringList SentenceCorpus::tokenize(const QString &text)
{
    QStringList tokens;
    QString current;
    const QString lowered = text.toLower();
    // The whole text is lowercased first, then cut at every code point that is not a letter or
    // mark, so "Geht's gut?" gives geht, s and gut.
    for (const char32_t codePoint : lowered.toUcs4()) {
        if (isLetterOrMark(codePoint)) {
            current.append(QString::fromUcs4(&codePoint, 1));
        } else if (!current.isEmpty()) {
            tokens.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        tokens.append(current);
    return tokens;
}

quint64 SentenceCorpus::fnv1aScalars(quint64 start, const QString &text)
{
    quint64 hash = start;
    for (const char32_t codePoint : text.toUcs4())
        hash = (hash ^ quint64(codePoint)) * 0x100000001B3ULL;
    return hash;
}

QString SentenceCorpus::opening(const QString &sentence)
{
    const QStringList pieces = sentence.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Fewer than two pieces give what there is, punctuation kept, so "Ja." opens with "ja." and
    // differs from "ja gut".
    return pieces.mid(0, 2).join(QLatin1Char(' '));
}

bool SentenceCorpus::accept(const QString &sentence, UsedSentences &used, OpeningCounts &openings,
                            QStringList &result)
{
    const QString lowered = sentence.toLower();
    // Both checks come before any marking, so a refused sentence changes neither used nor
    // openings.
    if (used.contains(lowered))
        return false;
    const QString start = opening(sentence);
    if (openings.value(start) >= 2)
        return false;
    used.insert(lowered);
    openings[start] += 1;
    result.append(sentence);
    return true;
}

QStringList SentenceCorpus::pickSentences(const QList<qint32> &ids, const QString &key, qint64 count,
                                          UsedSentences &used, OpeningCounts &openings) const
{
    QStringList result;
    if (count < 1 || ids.isEmpty())
        return result;

    // Seeded from the key alone, so the same word over the same bank always shuffles the same way.
    quint64 seed = fnv1aScalars(fnvOffsetBasis, key);
    if (seed == 0)
        seed = zeroSeedReplacement;
    SplitMix64 generator(seed);
    QList<qint32> shuffled = ids;
    seededShuffle(shuffled, generator);

    QList<qint32> start, middle, end;
    for (const qint32 id : std::as_const(shuffled)) {
        switch (positionOf(key, m_sentences.at(id))) {
        case Position::start: start.append(id); break;
        case Position::middle: middle.append(id); break;
        case Position::end: end.append(id); break;
        // An id whose sentence lacks the key as a token is dropped.
        case Position::absent: break;
        }
    }

    struct Bucket {
        const QList<qint32> *ids;
        qsizetype cursor = 0;
    };
    Bucket buckets[] = {{&middle}, {&start}, {&end}};
    bool acceptedInPass = true;
    // Each pass takes at most one sentence from each bucket, middle first, then start, then end,
    // and the loop stops after a pass that takes none. With count 3, five middle ids and one start
    // id, pass one takes a middle and the start sentence, and pass two takes the next acceptable
    // middle one. Cursors move past refused ids, so each id is tried at most once per call.
    while (acceptedInPass && result.size() < count) {
        acceptedInPass = false;
        for (Bucket &bucket : buckets) {
            if (result.size() >= count)
                continue;
            while (bucket.cursor < bucket.ids->size()) {
                const QString &sentence = m_sentences.at(bucket.ids->at(bucket.cursor++));
                if (accept(sentence, used, openings, result)) {
                    acceptedInPass = true;
                    break;
                }
            }
        }
    }
    return result;
}

QStringList SentenceCorpus::sentencesForWord(const QString &word, qint64 count, UsedSentences &used,
                                             OpeningCounts &openings)
{
    loadIfNeeded();
    const QString key = word.toLower();
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd() || count <= 0)
        return {};

    QList<qint32> withComma, withoutComma;
    for (const qint32 id : *found)
        (m_sentences.at(id).contains(QLatin1Char(',')) ? withComma : withoutComma).append(id);

    // (count + 2) / 3 is a third rounded up. For 6 that is 2 sentences with a comma, then up to 4
    // without. If the comma-free ones run short, the comma list is tried again, where the earlier
    // picks are now in used.
    QStringList result = pickSentences(withComma, key, (count + 2) / 3, used, openings);
    result += pickSentences(withoutComma, key, count - result.size(), used, openings);
    if (result.size() < count)
        result += pickSentences(withComma, key, count - result.size(), used, openings);
    return result;
}

QStringList SentenceCorpus::generalSentences(qint64 count, UsedSentences &used, OpeningCounts &openings,
                                             quint64 salt)
{
    loadIfNeeded();
    QStringList result;
    if (count < 1)
        return result;

    quint64 seed = salt * 0x9E3779B1ULL + 97;
    if (seed == 0)
        seed = zeroSeedReplacement;
    SplitMix64 generator(seed);
    // Every bank sentence is a candidate, shuffled once per call by the salted generator.
    QList<qint32> positions(m_sentences.size());
    for (qsizetype i = 0; i < positions.size(); ++i)
        positions[i] = qint32(i);
    seededShuffle(positions, generator);

    struct Stream {
        QList<qint32> ids;
        qsizetype cursor = 0;
    };
    Stream withComma, withoutComma;
    for (const qint32 id : std::as_const(positions))
        (m_sentences.at(id).contains(QLatin1Char(',')) ? withComma : withoutComma).ids.append(id);

    const auto nextAcceptable = [&](Stream &stream) {
        while (stream.cursor < stream.ids.size()) {
            if (accept(m_sentences.at(stream.ids.at(stream.cursor++)), used, openings, result))
                return true;
        }
        return false;
    };

    while (result.size() < count) {
        // Result positions 0, 3, 6 and so on try a comma sentence first, the others a comma-free
        // one. When the preferred stream is exhausted the other is used, and the loop ends only
        // when both are.
        const bool commaFirst = result.size() % 3 == 0;
        Stream &primary = commaFirst ? withComma : withoutComma;
        Stream &other = commaFirst ? withoutComma : withComma;
        if (!nextAcceptable(primary) && !nextAcceptable(other))
            break;
    }
    return result;
}


QList<PracticeSentence> SentenceCorpus::buildPracticeSentences(const QList<HardWord> &hardWords,
                                                               const QStringList &ownTexts,
                                                               const QSet<QString> &alreadySent,
                                                               qint64 retryCount)
{
    // Uses the shared instance, so the bank loads at the first build.
    return PracticeSentences::build(shared(), hardWords, ownTexts, alreadySent, retryCount);
}

QStringList SentenceCorpus::fallbackSentences(const QString &word)
{
    return PracticeSentences::fallback(word);
}

void SentenceCorpus::recordSentSentences(const QStringList &sentences, const QString &person)
{
    SentSentences::record(SentSentences::defaultPath(), sentences, person);
}

QSet<QString> SentenceCorpus::loadSentSentences(const QString &person)
{
    return SentSentences::load(SentSentences::defaultPath(), person);
}

} // namespace Halvora
