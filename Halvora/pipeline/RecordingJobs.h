#pragma once

#include "pipeline/TrainingSource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora::RecordingJobs {

// The group of packages whose names carry no usable phone code.
extern const QString unknownDevice;

// The phone code in a file's name (without its extension). Codes name folders and files,
// so only four letters or digits count; anything else is no code.
std::optional<QString> deviceCode(const QString &filePath);

// The codes of the source's files, each once, in the order of first appearance.
QStringList deviceCodes(const TrainingSource &source);

struct DeviceGroup {
    QString code; // a phone code, or unknownDevice
    QStringList packages; // in the collection's order

    friend bool operator==(const DeviceGroup &, const DeviceGroup &) = default;
};

// The packages by phone, in ascending order of the code (plain comparison).
QList<DeviceGroup> deviceGroups(const QStringList &packages);

// One run of a recordings script, with the training interpreter as executable.
struct Job {
    QStringList arguments;
    // The phone's manifest the job writes and its library; empty for an export file.
    QString deviceManifest;
    QString library;

    friend bool operator==(const Job &, const Job &) = default;
};

struct Paths {
    QString convertScript;   // "convert_mireldb.py"
    QString importScript;    // "library_import.py"
    QString convertedFolder; // "<work>/converted"
    QString libraryRoot;     // "<data folder>/library"
};

// One job for an export file; one per phone, in the order of deviceGroups(), for a collection.
QList<Job> jobs(const TrainingSource &source, const Paths &paths);

struct Joined {
    QByteArray bytes;
    // The first manifest that could not be read; nothing is joined then.
    std::optional<QString> unreadable;
};

// The phones' manifests one after another. A manifest that does not end its last line
// gets the line break, so no two records run into one.
Joined joinManifests(const QStringList &manifests);

} // namespace Halvora::RecordingJobs
