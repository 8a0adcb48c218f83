#pragma once

// Builds shared-folder layouts as the phone app leaves them: persons and their phones,
// packages, device files, full exports, move notes, cloud placeholders, the import records
// of the data folder, and Downloads. Free of GoogleTest, so the benchmarks build their
// folders with it too; every file error throws std::runtime_error, which a test reports
// as a failure.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {
class SharedFolderManager;
}

namespace HalvoraTest {

// One phone of one person, as its file names carry it.
struct Phone {
    QString person;
    QString code;

    // "Talvo-<person>-<code>"
    QString itemName() const;
};

// A recording as the phone sends it: what was read, its category, the WAV file.
struct Recording {
    QString text;
    QString category;
    QByteArray wav;
};

// What one package document holds, in the documented phone format.
struct PackageContent {
    int sentences = 2;
    int words = 3;
    int testItems = 1;
    int deleted = 0;
    bool deletedAsObject = false;
    std::optional<qint64> memoryMB = 6144;
    std::optional<QString> model = QStringLiteral("iPhone15,2");
    std::optional<QString> deviceID; // "device"."id"
    bool complete = false;
    // Size of the WAV file carried by each sample, before base64.
    int audioBytes = 64;
    // Makes the sample ids (and so the document) unique; the file name when empty.
    QString idPrefix;
    // Real recordings instead of the generated sentences, words and tests.
    QList<Recording> recordings;
};

// The package document: "format", "version", "complete", "device", "samples" with
// "id", "text", "category", "createdAt" and "audio" ({"encoding": "wav", "data"}),
// and "deletedIDs" when anything was deleted.
QByteArray packageDocument(const PackageContent &content);

// "Talvo-Ilse-AB12-ModellTraining-20240501-183000.mireldb" for a stamp in UTC.
QString exportFileName(const Phone &phone, const QDateTime &stamp);

// Writes `contents` to `path`, creating parent folders, and dates it when `modified` is valid.
void writeDatedFile(const QString &path, const QByteArray &contents, const QDateTime &modified = {});
void setModified(const QString &path, const QDateTime &modified);

// A folder the phone app writes (a Mac-Ordner), or any folder built the same way
// (Downloads, the data folder's "Eingang"). Relative paths are below the root.
class SharedFolderFixture {
public:
    explicit SharedFolderFixture(const QString &root);

    const QString &root() const { return m_root; }
    QString path(const QString &relative) const;

    // TelefonAustausch/<person>/Talvo-<person>-<code>.geraet
    QString addDeviceFile(const Phone &phone, const QString &model = QStringLiteral("iPhone15,2"),
                          qint64 memoryMB = 6144, const QDateTime &modified = {});
    QString addDeviceFileBody(const Phone &phone, const QByteArray &body, const QDateTime &modified = {});
    // The phone's full database export at the top: Talvo-<person>-<code><extension>.
    QString addDeviceItem(const Phone &phone, const QString &extension = QStringLiteral(".mireldb"));
    // A package in ModellTraining/<person>/, named after its stamp and dated by it.
    QString addPackage(const Phone &phone, const QDateTime &stamp, const PackageContent &content = {});
    // The phone's device file and full export, and one complete package of six sentences:
    // a person ready to train.
    QString addPhoneWithOnePackage(const Phone &phone, const QDateTime &stamp);
    // An export of the phone in a folder of its own choosing ("" is the root itself).
    QString addExport(const QString &relativeFolder, const Phone &phone, const QDateTime &stamp,
                      const PackageContent &content = {});
    // Any package document under any name.
    QString addPackageFile(const QString &relative, const QDateTime &modified, const PackageContent &content = {});
    // The hidden cloud placeholder ".<name>.icloud" of a file not yet downloaded.
    QString addPlaceholder(const QString &relativeFile);
    // "Talvo – umgezogen.txt" naming who moved and where to.
    QString addMoveNote(const QStringList &authors, const QString &newPath);
    QString addFile(const QString &relative, const QByteArray &contents, const QDateTime &modified = {});
    QString addFolder(const QString &relative);

private:
    QString m_root;
};

// The import record "library.json" of one phone in the data folder.
struct ImportedPackage {
    QString fileName;
    qint64 size = 0;
    bool full = false;
};
// The record as the import script leaves it, with `sampleCount` samples.
void writeLibraryRecord(const QString &code, int sampleCount, const QList<ImportedPackage> &imported);
// A package recorded with its current size.
ImportedPackage importedAsIs(const QString &packagePath, bool full = false);
// Removes the data folder's "library" and "Eingang", which outlive a test in one process.
void clearDataFolder();

// The content of every file below some folders, to show that a scan lost or overwrote
// nothing: each file's bytes must still be somewhere afterwards.
class FileInventory {
public:
    static FileInventory of(const QStringList &roots);
    int fileCount() const { return int(m_pathsByDigest.size()); }
    // Paths (before) whose contents are found nowhere in `after`.
    QStringList missingFrom(const FileInventory &after) const;

private:
    QMultiHash<QByteArray, QString> m_pathsByDigest;
};

// Runs the event loop until every scan asked for has been taken over and every
// background statistics read has been stored. False when that took longer than `timeoutMs`.
bool settleStatistics(Halvora::SharedFolderManager &manager, int timeoutMs = 20000);
// The same for the scans only; background reads may still run.
bool settleScans(Halvora::SharedFolderManager &manager, int timeoutMs = 20000);

} // namespace HalvoraTest
