#pragma once

#include "PracticeFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Halvora {

class SentenceCorpus;

// The practice sentences for one practice file: bank sentences for each hard word, else
// the person's own fitting texts, else two template sentences; general bank sentences
// fill the list up to its size. Nothing sent to the person before comes again.
class PracticeSentences {
public:
    static constexpr qint64 targetSize = 50;

    static QList<PracticeSentence> build(SentenceCorpus &corpus, const QList<HardWord> &hardWords,
                                         const QStringList &ownTexts,
                                         const QSet<QString> &alreadySent, qint64 retryCount);

    // How many sentences each hard word may get: the share of the target, kept within 2…6.
    static qint64 perWord(qint64 target, qsizetype hardWordCount);

    // "Ich sage jetzt das Wort <Word>." and "Das Wort heißt <Word>."
    static QStringList fallback(const QString &word);

    // An own recording text fit to practise `key` (lowercased): one whole sentence of 3 to
    // 12 words, without digits, quotes, brackets and the like.
    static bool isSuitableOwnText(const QString &text, const QString &key);

    // Whitespace and line breaks, trimmed like model names are.
    static QString trimmed(const QString &text);
};

} // namespace Halvora
