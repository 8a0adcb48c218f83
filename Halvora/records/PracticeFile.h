#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// A word the newly trained model still gets wrong, as the training script reports it.
struct HardWord {
    QString word;
    qint64 seen = 0;
    qint64 missed = 0;
    QStringList heard;

    QJsonObject toJson() const;
    static std::optional<HardWord> fromJson(const QJsonValue &value);

    friend bool operator==(const HardWord &, const HardWord &) = default;
};

// One sentence for the phone to record; `word` is empty for a general sentence.
struct PracticeSentence {
    QString text;
    QString word;

    QJsonObject toJson() const;
    static std::optional<PracticeSentence> fromJson(const QJsonValue &value);

    friend bool operator==(const PracticeSentence &, const PracticeSentence &) = default;
};

size_t qHash(const HardWord &word, size_t seed = 0);
size_t qHash(const PracticeSentence &sentence, size_t seed = 0);

// The practice file the phone picks up beside a finished model.
struct PracticeFile {
    qint64 version = 1;
    QString model;
    QDateTime createdAt;
    QString source;
    QList<HardWord> hardWords;
    QList<PracticeSentence> sentences;
    std::optional<QStringList> retry;

    // "NeueSaetze-<model name>.json"
    static QString fileName(const QString &modelName);

    QJsonObject toJson() const;
    // Every key but "retry" is required; a missing key or a wrong type rejects the document.
    static std::optional<PracticeFile> fromJson(const QJsonValue &value);

    // Pretty-printed UTF-8 with sorted keys and the date in UTC with whole seconds.
    QByteArray encoded() const;
    static std::optional<PracticeFile> decode(const QByteArray &data);

    // Replaces the file in one step; false when it could not be written.
    bool write(const QString &path) const;
    static std::optional<PracticeFile> read(const QString &path);

    friend bool operator==(const PracticeFile &, const PracticeFile &) = default;
};

} // namespace Halvora
