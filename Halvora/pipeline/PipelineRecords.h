#pragma once

#include "records/PracticeFile.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace Halvora {

// The epoch the training reports: "EPOCH 2/8".
struct TrainEpoch {
    qint64 current = 0;
    qint64 total = 0;

    friend bool operator==(const TrainEpoch &, const TrainEpoch &) = default;
};

// Counts of a run's recordings by kind, from its manifest.
struct RunSummary {
    qint64 recordings = 0;
    qint64 testCount = 0;
    qint64 sentences = 0;
    qint64 words = 0;
    qint64 freeSpeech = 0;
    qint64 corrections = 0;

    friend bool operator==(const RunSummary &, const RunSummary &) = default;
};

// A proposed practice sentence the user may edit or leave out before it goes to the phone.
struct ReviewSentence {
    QUuid id;
    QString text;
    QString word; // the hard word it practises; empty for a general sentence
    bool include = true;

    friend bool operator==(const ReviewSentence &, const ReviewSentence &) = default;
};

// The last known iCloud upload state of a placed model. Equal when the case and its
// payload are equal.
struct ModelUploadState {
    enum class Kind { uploading, failed, uploaded };

    static ModelUploadState uploading(qint64 doneMB, qint64 totalMB);
    static ModelUploadState failed(const QString &message);
    static ModelUploadState uploaded();

    Kind kind = Kind::uploaded;
    qint64 doneMB = 0;  // uploading
    qint64 totalMB = 0; // uploading
    QString message;    // failed

    friend bool operator==(const ModelUploadState &, const ModelUploadState &) = default;
};

// A new model against its predecessor, as the comparison script reports it.
struct ModelComparison {
    struct Scores {
        std::optional<double> words;
        std::optional<double> sentences;
        std::optional<double> all;

        friend bool operator==(const Scores &, const Scores &) = default;
    };

    // One test recording; identified by its text.
    struct Item {
        QString text;
        QString oldText; // "old"
        QString newText; // "new"
        bool newCorrect = false;
        bool oldCorrect = false;

        QString id() const { return text; }
        friend bool operator==(const Item &, const Item &) = default;
    };

    QString oldName;
    QString newName;
    qint64 count = 0;
    Scores oldScores; // "old"
    Scores newScores; // "new"
    QList<Item> items;

    friend bool operator==(const ModelComparison &, const ModelComparison &) = default;
};

} // namespace Halvora
