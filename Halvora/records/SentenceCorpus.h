#pragma once

#include "PracticeFile.h"
#include "SplitMix64.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Halvora {

// The German sentence bank, indexed by the words its sentences contain. Picks are
// repeatable (seeded by the word), varied (the word's position and commas alternate),
// never repeat a sentence, and let at most two sentences share a two-word opening.
class SentenceCorpus {
public:
    // Sentences already picked or sent, lowercased; the caller keeps them across calls.
    using UsedSentences = QSet<QString>;
    // Two-word opening → how many picked sentences begin with it.
    using OpeningCounts = QHash<QString, qint64>;

    static constexpr quint64 fnvOffsetBasis = 0xCBF29CE484222325ULL;
    static constexpr quint64 zeroSeedReplacement = 0x9E3779B97F4A7C15ULL;

    // Created on first use, kept until the application ends.
    static SentenceCorpus &shared();

    // Reads MIREL_CORPUS, or else the bank among the resources, at the first load.
    SentenceCorpus() = default;
    SentenceCorpus(const SentenceCorpus &) = delete;
    SentenceCorpus &operator=(const SentenceCorpus &) = delete;

    // Loads the bank at the first call, once even when that fails; thread-safe.
    void loadIfNeeded();

    QStringList sentencesForWord(const QString &word, qint64 count, UsedSentences &used,
                                 OpeningCounts &openings);
    QStringList generalSentences(qint64 count, UsedSentences &used, OpeningCounts &openings,
                                 quint64 salt);

    // After loading: the bank in file order, and token → ascending sentence numbers.
    const QStringList &sentences();
    QList<qint32> sentenceNumbers(const QString &token);

    // Lowercased runs of letters (Unicode L* and M*); everything else separates.
    static QStringList tokenize(const QString &text);
    // FNV-1a over Unicode code points, each XORed in as one number.
    static quint64 fnv1aScalars(quint64 start, const QString &text);
    // The first two blank-separated pieces, lowercased, punctuation kept.
    static QString opening(const QString &sentence);
    // The bank's lines: split at line feeds, a line feed's carriage return dropped,
    // empty lines skipped.
    static QStringList splitLines(const QString &text);

    // Forward Fisher–Yates; lists shorter than 2 are left alone and draw nothing.
    template<typename T>
    static void seededShuffle(QList<T> &list, SplitMix64 &generator)
    {
        const qsizetype length = list.size();
        for (qsizetype i = 0; i + 1 < length; ++i) {
            const qsizetype j = i + qsizetype(generator.bounded(quint64(length - i)));
            if (j != i)
                list.swapItemsAt(i, j);
        }
    }

    // Practice sentences for the hard words of a training; see PracticeSentences.
    static QList<PracticeSentence> buildPracticeSentences(const QList<HardWord> &hardWords,
                                                          const QStringList &ownTexts,
                                                          const QSet<QString> &alreadySent,
                                                          qint64 retryCount);
    static QStringList fallbackSentences(const QString &word);

    // The per-person memory of sentences sent before, in the data folder; see SentSentences.
    static void recordSentSentences(const QStringList &sentences, const QString &person);
    static QSet<QString> loadSentSentences(const QString &person);

private:
    QStringList pickSentences(const QList<qint32> &ids, const QString &key, qint64 count,
                              UsedSentences &used, OpeningCounts &openings) const;
    static bool accept(const QString &sentence, UsedSentences &used, OpeningCounts &openings,
                       QStringList &result);

    QMutex m_lock;
    QStringList m_sentences;
    QHash<QString, QList<qint32>> m_index;
    bool m_loaded = false;
};

} // namespace Halvora
