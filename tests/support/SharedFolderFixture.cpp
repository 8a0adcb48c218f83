/*
 * Builds files under a fixture root for shared-folder tests: training package documents with
 * generated WAV audio, device files, placeholders and move notes, each optionally given a
 * modification time. Relative paths resolve against the root, each write creates missing parent
 * folders, and any file-system failure throws std::runtime_error naming the path. Library records
 * and clearing work on the app's data folder instead. FileInventory fingerprints files by SHA-1 so
 * a test can find contents lost between two moments, and the settle helpers pump the event loop
 * until the manager's scans, or its scans and statistics, end or a timeout passes.
 */
#include "SharedFolderFixture.h"

#include "environment/DataFolder.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/MoveNote.h"
#include "sharedfolder/SharedFolderManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <stdexcept>

namespace HalvoraTest {

namespace {

// Generated samples cycle through these texts by index, so a count above a list's length repeats
// them.
const char *const kSentences[] = {"Der Hund läuft über die Wiese", "Bitte schließ die Tür hinter dir",
                                  "Die Katze schläft auf dem warmen Ofen"};
const char *const kWords[] = {"Apfel", "Schmetterling", "Brücke", "Eichhörnchen", "Gießkanne"};
const char *const kTests[] = {"Schmetterling", "Ich hätte gern Tee"};

// Throws, so a failing fixture step aborts the test with the step and path in the message.
[[noreturn]] void fail(const QString &what, const QString &path)
{
    throw std::runtime_error((what + QStringLiteral(": ") + path).toStdString());
}

// Appends the low `width` bytes of value, least significant first; 16000 over 4 bytes gives 0x80
// 0x3E 0x00 0x00.
void appendLE(QByteArray &bytes, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A canonical 16 kHz mono 16-bit WAV file of `total` bytes (header included).
QByteArray wavFile(int total)
{
    // The data part is the total minus the 44-byte header, clamped at zero and rounded down to
    // even so it holds whole 16-bit samples: a total of 1001 gives 956 data bytes.
    const quint32 dataSize = quint32(std::max(0, total - 44)) & ~1u;
    QByteArray wav("RIFF");
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    appendLE(wav, 36 + dataSize, 4);
    wav += "WAVEfmt ";
    appendLE(wav, 16, 4);
    appendLE(wav, 1, 2);     // PCM
    appendLE(wav, 1, 2);     // mono
    appendLE(wav, 16000, 4); // sample rate
    appendLE(wav, 32000, 4); // bytes per second
    appendLE(wav, 2, 2);     // block align
    appendLE(wav, 16, 2);    // bits
    wav += "data";
    appendLE(wav, dataSize, 4);
    QByteArray samples(qsizetype(dataSize), '\0');
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = char((i * 37) & 0x7F); // not all zeros, as a microphone never is
    return wav + samples;
}

QJsonObject sample(const QString &id, const QString &text, const QString &category, const QJsonObject &audio)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("category"), category},
                       {QStringLiteral("createdAt"), QStringLiteral("2024-05-01T18:30:00Z")},
                       {QStringLiteral("audio"), audio}};
}

// Hashes the whole file with SHA-1; an unreadable file throws.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read"), path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

} // namespace

// Joins the fixed prefix, the person and the code with hyphens; export, device file and item names
// all build on this.
QString Phone::itemName() const
{
    return QStringLiteral("Talvo-") + person + QLatin1Char('-') + code;
}

QByteArray packageDocument(const PackageContent &content)
{
    // All generated samples share this one audio object, built once from audioBytes.
    const QJsonObject audio{{QStringLiteral("encoding"), QStringLiteral("wav")},
                            {QStringLiteral("data"), QString::fromLatin1(wavFile(content.audioBytes).toBase64())}};
    // Generated ids are prefix, tag and index, such as "p-s0", "p-w1" and "p-t0"; an empty prefix
    // falls back to "p".
    const QString prefix = content.idPrefix.isEmpty() ? QStringLiteral("p") : content.idPrefix;
    QJsonArray samples;
    const auto generated = [&](int count, const auto &texts, const char *category, const char *tag) {
        for (int i = 0; i < count; ++i)
            samples.append(sample(prefix + QLatin1Char('-') + QLatin1String(tag) + QString::number(i),
                                  QString::fromUtf8(texts[i % std::size(texts)]), QString::fromLatin1(category), audio));
    };
    // Explicit recordings replace the generated sentences, words and test items, and the three
    // counts are then ignored.
    if (content.recordings.isEmpty()) {
        generated(content.sentences, kSentences, "trainingSentence", "s");
        generated(content.words, kWords, "trainingWord", "w");
        generated(content.testItems, kTests, "testSet", "t");
    }
    // Recordings get ids ending in -r0, -r1 and so on, and each carries its own WAV bytes.
    for (qsizetype i = 0; i < content.recordings.size(); ++i) {
        const Recording &recording = content.recordings[i];
        const QJsonObject own{{QStringLiteral("encoding"), QStringLiteral("wav")},
                              {QStringLiteral("data"), QString::fromLatin1(recording.wav.toBase64())}};
        samples.append(sample(prefix + QStringLiteral("-r%1").arg(i), recording.text, recording.category, own));
    }

    // Each device field is written only when set, so a test can leave any of them out.
    QJsonObject device;
    if (content.deviceID)
        device.insert(QStringLiteral("id"), *content.deviceID);
    if (content.memoryMB)
        device.insert(QStringLiteral("memoryMB"), *content.memoryMB);
    if (content.model)
        device.insert(QStringLiteral("model"), *content.model);

    QJsonObject document{{QStringLiteral("format"), QStringLiteral("talvo-training")},
                         {QStringLiteral("version"), 1},
                         {QStringLiteral("complete"), content.complete},
                         {QStringLiteral("device"), device},
                         {QStringLiteral("samples"), samples}};
    // Deleted ids are written only when there are any, either as an object mapping each id to true
    // or as a plain array, chosen by deletedAsObject.
    if (content.deleted > 0) {
        if (content.deletedAsObject) {
            QJsonObject deleted;
            for (int i = 0; i < content.deleted; ++i)
                deleted.insert(prefix + QStringLiteral("-d%1").arg(i), true);
            document.insert(QStringLiteral("deletedIDs"), deleted);
        } else {
            QJsonArray deleted;
            for (int i = 0; i < content.deleted; ++i)
                deleted.append(prefix + QStringLiteral("-d%1").arg(i));
            document.insert(QStringLiteral("deletedIDs"), deleted);
        }
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QString exportFileName(const Phone &phone, const QDateTime &stamp)
{
    // The stamp is converted to UTC before formatting, so the name does not depend on the
    // machine's time zone.
    return phone.itemName() + QStringLiteral("-ModellTraining-") + stamp.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + QStringLiteral(".mireldb");
}

void setModified(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    // The file is opened read-write to set its time; a failure to open or to set the time throws.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(modified, QFileDevice::FileModificationTime))
        fail(QStringLiteral("cannot date"), path);
}

void writeDatedFile(const QString &path, const QByteArray &contents, const QDateTime &modified)
{
    // Creates the whole parent path first, so callers can name files in folders that don't exist
    // yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("cannot create the folder of"), path);
    QFile file(path);
    // A short write counts as a failure as well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        fail(QStringLiteral("cannot write"), path);
    // Closed before dating, so the write is finished and does not move the modification time after
    // it has been set.
    file.close();
    // An invalid time leaves whatever time the write gave the file.
    if (modified.isValid())
        setModified(path, modified);
}

SharedFolderFixture::SharedFolderFixture(const QString &root)
    : m_root(root)
{
    // The root is created at construction, so later paths can rely on it existing.
    if (!QDir().mkpath(m_root))
        fail(QStringLiteral("cannot create"), m_root);
}

QString SharedFolderFixture::path(const QString &relative) const
{
    // An empty relative path means the root itself.
    return relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative;
}

QString SharedFolderFixture::addDeviceFile(const Phone &phone, const QString &model, qint64 memoryMB,
                                           const QDateTime &modified)
{
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("memoryMB"), memoryMB},
                           {QStringLiteral("person"), phone.person}};
    return addDeviceFileBody(phone, QJsonDocument(body).toJson(QJsonDocument::Compact), modified);
}

QString SharedFolderFixture::addDeviceFileBody(const Phone &phone, const QByteArray &body, const QDateTime &modified)
{
    // Device files go under TelefonAustausch/<person>/, named after the item with the .geraet
    // extension.
    return addFile(QStringLiteral("TelefonAustausch/") + phone.person + QLatin1Char('/') + phone.itemName()
                       + QStringLiteral(".geraet"),
                   body, modified);
}

QString SharedFolderFixture::addDeviceItem(const Phone &phone, const QString &extension)
{
    PackageContent content;
    // A complete package whose sample ids use the item name as prefix, stored at the root under
    // the item name plus the given extension.
    content.idPrefix = phone.itemName();
    content.complete = true;
    return addFile(phone.itemName() + extension, packageDocument(content));
}

QString SharedFolderFixture::addPackage(const Phone &phone, const QDateTime &stamp, const PackageContent &content)
{
    return addExport(QStringLiteral("ModellTraining/") + phone.person, phone, stamp, content);
}

QString SharedFolderFixture::addPhoneWithOnePackage(const Phone &phone, const QDateTime &stamp)
{
    // Writes a device file, the device item and one complete package of 6 generated sentences
    // under ModellTraining/<person>/, and returns the package path.
    addDeviceFile(phone);
    addDeviceItem(phone);
    PackageContent content;
    content.sentences = 6;
    content.complete = true;
    return addPackage(phone, stamp, content);
}

QString SharedFolderFixture::addExport(const QString &relativeFolder, const Phone &phone, const QDateTime &stamp,
                                       const PackageContent &content)
{
    const QString name = exportFileName(phone, stamp);
    // An empty folder puts the export at the root.
    return addPackageFile(relativeFolder.isEmpty() ? name : relativeFolder + QLatin1Char('/') + name, stamp, content);
}

QString SharedFolderFixture::addPackageFile(const QString &relative, const QDateTime &modified,
                                            const PackageContent &content)
{
    PackageContent unique = content;
    // Without a prefix, the file's complete base name becomes the prefix, so packages with
    // different names don't share sample ids.
    if (unique.idPrefix.isEmpty())
        unique.idPrefix = QFileInfo(relative).completeBaseName();
    return addFile(relative, packageDocument(unique), modified);
}

QString SharedFolderFixture::addPlaceholder(const QString &relativeFile)
{
    const QFileInfo info(relativeFile);
    // QFileInfo reports "." as the path of a top-level file, and that must not be prefixed;
    // "a/b.txt" becomes "a/.b.txt" plus the placeholder suffix.
    const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    return addFile(folder + QLatin1Char('.') + info.fileName() + QStringLiteral(".icloud"), "bplist00");
}

QString SharedFolderFixture::addMoveNote(const QStringList &authors, const QString &newPath)
{
    // Two lines: the authors joined by commas, then the new Mac folder path, each ending in a
    // newline.
    const QString text = QStringLiteral("Umgezogen: ") + authors.join(QStringLiteral(", "))
        + QStringLiteral("\nNeuer Mac-Ordner: ") + newPath + QLatin1Char('\n');
    return addFile(Halvora::MoveNote::fileName(), text.toUtf8());
}

QString SharedFolderFixture::addFile(const QString &relative, const QByteArray &contents, const QDateTime &modified)
{
    const QString file = path(relative);
    writeDatedFile(file, contents, modified);
    return file;
}

QString SharedFolderFixture::addFolder(const QString &relative)
{
    const QString folder = path(relative);
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create"), folder);
    return folder;
}

// Writes a library record with sampleCount identical word samples and one entry per imported
// package, keyed by file name, each claiming that same sample count.
void writeLibraryRecord(const QString &code, int sampleCount, const QList<ImportedPackage> &imported)
{
    QJsonObject samples;
    for (int i = 0; i < sampleCount; ++i) {
        samples.insert(code + QStringLiteral("-sample-%1").arg(i),
                       QJsonObject{{QStringLiteral("text"), QStringLiteral("Apfel")},
                                   {QStringLiteral("category"), QStringLiteral("trainingWord")},
                                   {QStringLiteral("audio"), QStringLiteral("audio/%1.wav").arg(i)},
                                   {QStringLiteral("duration"), 0.6}});
    }
    QJsonObject packages;
    for (const ImportedPackage &package : imported) {
        packages.insert(package.fileName, QJsonObject{{QStringLiteral("size"), package.size},
                                                      {QStringLiteral("full"), package.full},
                                                      {QStringLiteral("samples"), sampleCount},
                                                      {QStringLiteral("importedAt"), QStringLiteral("2024-05-02T08:00:00Z")}});
    }
    const QJsonObject record{{QStringLiteral("samples"), samples},
                             {QStringLiteral("imported"), packages},
                             {QStringLiteral("deleted"), QJsonArray()}};
    // The record goes to the app's data folder through libraryRecordPath, not under any fixture
    // root, and is written without a set time.
    writeDatedFile(Halvora::SharedFolder::libraryRecordPath(code), QJsonDocument(record).toJson());
}

ImportedPackage importedAsIs(const QString &packagePath, bool full)
{
    const QFileInfo info(packagePath);
    if (!info.exists())
        fail(QStringLiteral("no package"), packagePath);
    // Takes the name and size from the package as it lies on disk, so the record matches the file;
    // a missing file throws.
    return ImportedPackage{info.fileName(), info.size(), full};
}

void clearDataFolder()
{
    const QString data = Halvora::dataFolderPath();
    // Removes only the library and Eingang folders, leaving the rest of the data folder in place.
    QDir(data + QStringLiteral("/library")).removeRecursively();
    QDir(data + QStringLiteral("/Eingang")).removeRecursively();
}

FileInventory FileInventory::of(const QStringList &roots)
{
    FileInventory inventory;
    for (const QString &root : roots) {
        // Hidden files count too, and subfolders are walked.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // A multi-map: identical contents under several paths share one digest and keep every
            // path.
            inventory.m_pathsByDigest.insert(digestOf(file), file);
        }
    }
    return inventory;
}

QStringList FileInventory::missingFrom(const FileInventory &after) const
{
    QStringList missing;
    // For each content, if fewer copies remain afterwards than before, all of its earlier paths
    // are reported, since it can't be told which copy went. A file that was moved or renamed with
    // its content unchanged is not missing.
    for (const QByteArray &digest : m_pathsByDigest.uniqueKeys()) {
        const QStringList before = m_pathsByDigest.values(digest);
        if (after.m_pathsByDigest.count(digest) < before.size())
            missing += before;
    }
    // Sorted, so the result compares equal regardless of the walk order.
    missing.sort();
    return missing;
}

bool settleStatistics(Halvora::SharedFolderManager &manager, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits for the scan and for every statistics job to end; returns false once the timeout
    // passes with work still left.
    while (manager.isScanning() || !manager.statsInProgress().isEmpty()) {
        if (deadline.hasExpired())
            return false;
        // Events are processed so queued results reach the manager, with a short sleep between
        // rounds to avoid spinning.
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

bool settleScans(Halvora::SharedFolderManager &manager, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits only for scans and ignores statistics still in progress.
    while (manager.isScanning()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

} // namespace HalvoraTest
