/*
 * Assembles the sentence list for one practice file and holds the checks it uses. build walks the
 * hard words in order. For each it takes bank sentences through SentenceCorpus, then fitting own
 * texts in random order, then the two fallback templates. General bank sentences fill what is
 * left. One used set, started from the already-sent set, runs through every step, so no sentence
 * repeats within the list or returns from earlier files.
 */
#include "PracticeSentences.h"

#include "SentenceCorpus.h"
#include "platform/TextHelpers.h"

#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace Halvora {

namespace {

const QString &forbiddenCharacters()
{
    static const QString characters = QStringLiteral("\"„“”()[]{}0123456789:;*#/_");
    return characters;
}

bool isSentenceEnd(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!');
}

// Takes `sentence` unless it was used before; marks it as used either way.
void takeIfNew(const QString &sentence, QSet<QString> &used, QStringList &picks)
{
    // Compared lowercased, matching the lowercased sets that SentenceCorpus and
    // SentSentences::load work with.
    const QString lowered = sentence.toLower();
    if (!used.contains(lowered))
        picks.append(sentence);
    used.insert(lowered);
}

} // namespace

qint64 PracticeSentences::perWord(qint64 target, qsizetype hardWordCount)
{
    if (hardWordCount <= 0)
        return 0;
    // A target of 50 over 12 hard words gives ceil(4.17) = 5; over 40 words ceil(1.25) = 2; over 3
    // words 17, cut to 6. No hard words returns 0 before anything is divided.
    const double share = std::ceil(double(target) / double(hardWordCount));
    return qint64(std::clamp(share, 2.0, 6.0));
}

QString PracticeSentences::trimmed(const QString &text)
{
    return Text::trimmedWhitespace(text);
}

QStringList PracticeSentences::fallback(const QString &word)
{
    // Only the first letter is raised, with the full mapping, so a leading "ß" becomes "SS".
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    // Cuts at the first grapheme, not the first code unit, so a letter followed by a combining
    // mark is raised as a whole; an empty word gets an empty prefix.
    const qsizetype firstEnd = word.isEmpty() ? 0 : graphemes.toNextBoundary();
    const QString capitalised = word.left(firstEnd).toUpper() + word.mid(firstEnd);
    return {QStringLiteral("Ich sage jetzt das Wort ") + capitalised + QLatin1Char('.'),
            QStringLiteral("Das Wort heißt ") + capitalised + QLatin1Char('.')};
}

bool PracticeSentences::isSuitableOwnText(const QString &text, const QString &key)
{
    const QString sentence = trimmed(text);
    // Split at single spaces only, so words joined by a tab or line break inside the text count as
    // one.
    const qsizetype words = sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    if (words < 3 || words > 12)
        return false;
    if (sentence.isEmpty() || !isSentenceEnd(sentence.back()))
        return false;
    for (const QChar c : sentence) {
        if (forbiddenCharacters().contains(c))
            return false;
    }
    // Any '.', '?' or '!' before the last character rejects the text, so "Ich bin z. B. müde."
    // fails as well as two sentences do.
    for (qsizetype i = 0; i + 1 < sentence.size(); ++i) {
        if (isSentenceEnd(sentence.at(i)))
            return false;
    }
    // The key must equal a whole token, so "haus" does not match a text containing only
    // "hausaufgabe".
    return SentenceCorpus::tokenize(text).contains(key);
}

QList<PracticeSentence> PracticeSentences::build(SentenceCorpus &corpus, const QList<HardWord> &hardWords,
                                                 const QStringList &ownTexts,
                                                 const QSet<QString> &alreadySent, qint64 retryCount)
{
    // Recordings to repeat take places of the target.
    const qint64 target = targetSize - retryCount;
    const qint64 perWordCount = perWord(target, hardWords.size());
    // A copy, so marks made during this build do not reach the caller's set.
    QSet<QString> used = alreadySent;
    // Shared by every word's bank picks and by the general fill, so the two-per-opening cap holds
    // across the whole list; own texts and templates are not counted in it.
    SentenceCorpus::OpeningCounts openings;
    QList<PracticeSentence> result;

    for (const HardWord &hardWord : hardWords) {
        if (result.size() >= target)
            break;
        QStringList picks = corpus.sentencesForWord(hardWord.word, perWordCount, used, openings);

        // Own texts are read only when the bank gave this word fewer than its share, and they only
        // top it up to perWordCount.
        if (picks.size() < perWordCount) {
            const QString key = hardWord.word.toLower();
            QStringList suitable;
            for (const QString &text : ownTexts) {
                if (isSuitableOwnText(text, key))
                    suitable.append(text);
            }
            // The one step that is meant to vary: the person's own texts in random order.
            std::shuffle(suitable.begin(), suitable.end(), *QRandomGenerator::global());
            for (const QString &text : std::as_const(suitable)) {
                if (picks.size() >= perWordCount)
                    break;
                takeIfNew(text, used, picks);
            }
        }

        // Templates come only when no other source gave anything. If both were sent before,
        // takeIfNew skips them and the word gets no sentence.
        if (picks.isEmpty()) {
            for (const QString &sentence : fallback(hardWord.word))
                takeIfNew(sentence, used, picks);
        }

        // The target can be reached part-way through a word's picks, cutting them short.
        for (const QString &pick : std::as_const(picks)) {
            if (result.size() >= target)
                break;
            result.append(PracticeSentence{pick, hardWord.word});
        }
    }

    if (result.size() < target) {
        // Salted with the size of the already-sent set, so the general order changes as a person's
        // history grows and repeats for the same history over the same bank.
        const QStringList general = corpus.generalSentences(target - result.size(), used, openings,
                                                            quint64(alreadySent.size()));
        for (const QString &sentence : general)
            result.append(PracticeSentence{sentence, QString()});
    }
    return result;
}

} // namespace Halvora
