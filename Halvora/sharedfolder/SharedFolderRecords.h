#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// One export or package file. Rows are identified by the path.
struct MireldbFile {
    QString path;
    QString label;
    double fileSizeMB = 0;
    std::optional<QDateTime> modifiedAt;

    QString id() const { return path; }
};

// Newest first, a missing date counting as the distant past; files of equal dates keep
// their order.
void sortNewestFirst(QList<MireldbFile> &files);
// Oldest first, the same way.
void sortOldestFirst(QList<MireldbFile> &files);

// What the views read of a collection's packages, by statistics key: worked out once with
// the list (by the scan, on its thread), so that no view goes through the packages again.
struct PackageIndex {
    struct Phone {
        QString code; // empty for packages whose label names no phone
        QStringList newestFirst;

        friend bool operator==(const Phone &, const Phone &) = default;
    };
    // Each phone in the order its first package appears, with its packages newest first.
    QList<Phone> phones;
    // The packages not imported yet, in the packages' order.
    QStringList newPackages;

    friend bool operator==(const PackageIndex &, const PackageIndex &) = default;
};

// The packages of one person, from all of that person's phones.
struct Collection {
    QString key;
    QString label;
    QString personName;
    QList<MireldbFile> packages;
    QSet<QString> importedFileNames;
    qint64 sampleCount = 0;
    qint64 newPackageCount = 0;
    QStringList deviceIDs;
    // Of `packages` and `importedFileNames` (SharedFolder::indexPackages).
    PackageIndex index;

    QString id() const { return key; }
};

// Counts read from one package.
struct PackageStats {
    qint64 sentences = 0;
    qint64 words = 0;
    qint64 testItems = 0;
    qint64 deleted = 0;
    std::optional<double> deviceMemoryGB;
    std::optional<QString> deviceModel;

    friend bool operator==(const PackageStats &, const PackageStats &) = default;

    // "12 Sätze · 40 Wörter", with the test list and deletions only when there are any.
    QString summary() const;
    // Counts added up; the smaller memory and the first model, so a sum over several
    // packages of one person speaks for the weakest phone.
    static PackageStats merged(const PackageStats &a, const PackageStats &b);
};

// What one phone's device file reports.
struct DeviceReport {
    QString id;
    QString person;
    QString model;
    qint64 memoryMB = 0;
    QString folderPath;
    std::optional<QDateTime> lastSeen;
};

// Memory and model of one phone.
struct DeviceInfo {
    QString id;
    double memoryGB = 0;
    std::optional<QString> model;

    friend bool operator==(const DeviceInfo &, const DeviceInfo &) = default;
};

// A notice about data that arrived.
struct ArrivalNote {
    enum class Kind { elsewhere, newDevice };

    QString id;
    Kind kind = Kind::elsewhere;
    QString device;
    QString text;
    std::optional<QString> folder;

    friend bool operator==(const ArrivalNote &, const ArrivalNote &) = default;

    static QString toString(Kind kind);
    static std::optional<Kind> fromString(const QString &raw);
};

// A person whose phone's exports wait in Downloads and who has no folder yet.
struct NewPerson {
    QString id;
    QString name;
    int fileCount = 0;

    friend bool operator==(const NewPerson &, const NewPerson &) = default;
};

// A person with a folder, and the phones that write there.
struct KnownPerson {
    QString name;
    QString folder;
    QStringList deviceIDs;

    // The name lowercased, "|", and the folder's standardized path.
    QString id() const;
};

} // namespace Halvora
