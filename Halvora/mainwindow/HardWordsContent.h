#pragma once

#include "pipeline/PipelineRecords.h"
#include "records/PracticeFile.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace Halvora {

// What the hard words and the review sentences show, and how an edit changes the list,
// without any widget.

struct HardWordsTexts {
    static const QString title;        // "Noch schwierige Wörter:"
    static const QString reviewIntro;  // "Diese Sätze gehen mit dem Modell ans iPhone. …"
    static const QString resend;       // "Änderungen erneut ans iPhone schicken"
    static const QString published;    // "Übungssätze liegen neben dem Modell im Ordner."
    static const QString placeholder;  // "Satz"
    static const QString reviewSymbol; // "text.badge.checkmark", before the review label
};

// The practice block shows as soon as either list holds something.
bool showsPractice(const QList<HardWord> &hardWords, const QList<ReviewSentence> &sentences);
// The words in their order, joined with ", ".
QString hardWordsLine(const QList<HardWord> &hardWords);
// "<n> neue Übungssätze (<source>) ansehen": n counts the included sentences; the source
// is "Satzsammlung" when none is known.
QString reviewSentencesLabel(const QList<ReviewSentence> &sentences, const std::optional<QString> &source);

// The list with one sentence changed, found by its id; none when that changes nothing
// (an unknown id, the same value).
std::optional<QList<ReviewSentence>> withText(const QList<ReviewSentence> &sentences, const QUuid &id,
                                              const QString &text);
std::optional<QList<ReviewSentence>> withInclude(const QList<ReviewSentence> &sentences, const QUuid &id,
                                                 bool include);

// The rows can stay and take the new values when the list holds the same sentences in
// the same order; otherwise they are made anew.
bool sameRows(const QList<ReviewSentence> &shown, const QList<ReviewSentence> &sentences);

} // namespace Halvora
