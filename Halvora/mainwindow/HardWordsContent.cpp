/*
 * Supplies the practice block's fixed texts and its pure helpers. These decide whether the block
 * shows, build the joined word line and the review label, and make copy-on-change edits of the
 * sentence list. The edits return nullopt when nothing differs, so a caller can skip writing back.
 * sameRows tells a widget whether its existing rows can take new values in place.
 */
#include "HardWordsContent.h"

#include <QStringList>

#include <algorithm>

namespace Halvora {

const QString HardWordsTexts::title = QStringLiteral("Noch schwierige Wörter:");
const QString HardWordsTexts::reviewIntro = QStringLiteral(
    "Diese Sätze gehen mit dem Modell ans iPhone. Du musst nichts tun – nur wenn dir ein Satz nicht gefällt, kannst "
    "du ihn abwählen oder ändern und danach erneut schicken.");
const QString HardWordsTexts::resend = QStringLiteral("Änderungen erneut ans iPhone schicken");
const QString HardWordsTexts::published = QStringLiteral("Übungssätze liegen neben dem Modell im Ordner.");
const QString HardWordsTexts::placeholder = QStringLiteral("Satz");
const QString HardWordsTexts::reviewSymbol = QStringLiteral("text.badge.checkmark");

bool showsPractice(const QList<HardWord> &hardWords, const QList<ReviewSentence> &sentences)
{
    return !hardWords.isEmpty() || !sentences.isEmpty();
}

QString hardWordsLine(const QList<HardWord> &hardWords)
{
    QStringList words;
    for (const HardWord &word : hardWords)
        words.append(word.word);
    return words.join(QStringLiteral(", "));
}

QString reviewSentencesLabel(const QList<ReviewSentence> &sentences, const std::optional<QString> &source)
{
    // Counts only sentences with include set: three sentences with one left out give "2 neue
    // Übungssätze …".
    const auto included = std::count_if(sentences.cbegin(), sentences.cend(),
                                        [](const ReviewSentence &sentence) { return sentence.include; });
    return QStringLiteral("%1 neue Übungssätze (%2) ansehen")
        .arg(QString::number(included), source.value_or(QStringLiteral("Satzsammlung")));
}

namespace {

// Walks to the first sentence with the id, applies change to a copy and compares it with the
// original through ReviewSentence's ==. Only that first match is ever changed. A change returns a
// full copy of the list with just that slot replaced.
template<typename Change>
std::optional<QList<ReviewSentence>> changed(const QList<ReviewSentence> &sentences, const QUuid &id, Change change)
{
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        if (sentences[i].id != id)
            continue;
        ReviewSentence sentence = sentences[i];
        change(sentence);
        // Setting the value the sentence already holds gives nullopt, the same as an unknown id.
        if (sentence == sentences[i])
            return std::nullopt;
        QList<ReviewSentence> result = sentences;
        result[i] = sentence;
        return result;
    }
    return std::nullopt;
}

} // namespace

std::optional<QList<ReviewSentence>> withText(const QList<ReviewSentence> &sentences, const QUuid &id,
                                              const QString &text)
{
    return changed(sentences, id, [&text](ReviewSentence &sentence) { sentence.text = text; });
}

std::optional<QList<ReviewSentence>> withInclude(const QList<ReviewSentence> &sentences, const QUuid &id,
                                                 bool include)
{
    return changed(sentences, id, [include](ReviewSentence &sentence) { sentence.include = include; });
}

bool sameRows(const QList<ReviewSentence> &shown, const QList<ReviewSentence> &sentences)
{
    // The four-iterator std::equal also requires equal length. Only id and word are compared, so a
    // list whose texts or include flags differ still counts as the same rows; a list with one
    // sentence added or reordered does not.
    return std::equal(shown.cbegin(), shown.cend(), sentences.cbegin(), sentences.cend(),
                      [](const ReviewSentence &a, const ReviewSentence &b) { return a.id == b.id && a.word == b.word; });
}

} // namespace Halvora
