#pragma once

#include <QString>
#include <QStringList>

namespace Halvora {

// What a run trains from: one complete export file of a phone, or the packages of one
// person's collection in the collection's order.
struct TrainingSource {
    enum class Kind { file, collection };

    static TrainingSource file(const QString &exportFile);
    static TrainingSource collection(const QString &key, const QStringList &packages);

    Kind kind = Kind::file;
    QString exportFile;  // kind file
    QString key;         // kind collection; the pipeline never reads it
    QStringList packages; // kind collection

    // The files the run reads: the export file, or the packages in order.
    QStringList files() const;

    friend bool operator==(const TrainingSource &, const TrainingSource &) = default;
};

} // namespace Halvora
