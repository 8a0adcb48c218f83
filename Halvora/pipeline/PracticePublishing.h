#pragma once

#include "PipelineError.h"
#include "records/PracticeFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Writes the practice file "NeueSaetze-<model name>.json" beside a placed model.
namespace Halvora::PracticePublishing {

// One proposed sentence as the user left it in the review list.
struct Choice {
    QString text;
    QString word;
    bool include = true;
};

struct Request {
    std::optional<QString> modelName; // the finished model; nothing happens without one
    QList<Choice> review;
    QList<HardWord> hardWords;
    QStringList retryTexts;
    std::optional<QString> source; // "Vorlagen" when none
    QDateTime now;
};

struct Outcome {
    bool written = false;
    std::optional<PipelineError> error;
};

QString insideMacFolderText(const QString &innerPath, const QString &macFolderName);

// The included sentences, trimmed, without the empty ones, in list order.
QList<PracticeSentence> selectedSentences(const QList<Choice> &review);

// Writes the file into the person's folder under "WhisperModelle" of `sharedFolder` in
// one step and records the selected sentences as sent. With nothing to send it writes
// nothing, except that an earlier file of this model is replaced by an empty one, so the
// phone never keeps sentences the user has since left out.
Outcome publish(const QString &sharedFolder, const Request &request);

} // namespace Halvora::PracticePublishing
