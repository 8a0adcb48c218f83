// The import record ("library.json") a package import leaves per phone in the data folder.
#include "FuzzSupport.h"

#include "environment/DataFolder.h"
#include "sharedfolder/LibraryRecords.h"

#include <QDir>


using namespace Halvora;

namespace {

// Used both for the record's path and, twice, in the person's codes.
const auto kCode = QStringLiteral("AB12");
const auto kPackage = QStringLiteral("Talvo-Ilse-AB12-ModellTraining-20240501-183000.mireldb");
// Bytes written to the waiting package. The record must list the package with exactly this size
// for it to count as imported.
constexpr qint64 kPackageSize = 20;

QString g_record;
QString g_sharedFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    // The record's folder is created here because writeInput only opens the file and doesn't make
    // folders.
    g_record = SharedFolder::libraryRecordPath(kCode);
    QDir().mkpath(QFileInfo(g_record).absolutePath());
    // One package of the phone waits in the person's folder.
    g_sharedFolder = HalvoraFuzz::pathInHome(QStringLiteral("Talvo/x")).chopped(2);
    HalvoraFuzz::writeInput(HalvoraFuzz::pathInHome(QStringLiteral("Talvo/ModellTraining/Ilse/") + kPackage),
                            QByteArray(kPackageSize, 'x'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each run replaces the whole record with the raw input.
    HalvoraFuzz::writeInput(g_record, HalvoraFuzz::bytes(data, size));

    const SharedFolder::LibraryInfo info = SharedFolder::readLibraryInfo(kCode);
    const QHash<QString, SharedFolder::ImportEntry> imports = SharedFolder::readLibraryImports(kCode);
    HalvoraFuzz::check(info.count >= 0, "negative sample count");
    // Together with the per-key loop, this requires both readers to see the same set of files and
    // the same sizes.
    HalvoraFuzz::check(info.imported.size() == imports.size(), "info and imports disagree on the files");
    for (auto it = imports.cbegin(); it != imports.cend(); ++it) {
        // A key missing from info yields -1, which differs from any real size in imports.
        HalvoraFuzz::check(info.imported.value(it.key(), -1) == it->size, "info and imports disagree on a size",
                           it.key());
    }

    // The person's folder is the one holding the package, so the summary looks at that file.
    const KnownPerson person{QStringLiteral("Ilse"), g_sharedFolder, {kCode, kCode}};
    const SharedFolder::ImportSummary summary = SharedFolder::importSummary(person);
    HalvoraFuzz::check(summary.sampleCount == info.count, "summary counts another number of samples");
    // Example: if the record lists the package with size 20, nothing waits; with size 19, or
    // without the package, newDataWaits must be true.
    const bool imported = info.imported.contains(kPackage) && info.imported.value(kPackage) == kPackageSize;
    HalvoraFuzz::check(summary.newDataWaits == !imported, "summary misjudges the waiting package");

    // A code that names no folder of its own is never read.
    for (const char *code : {"..", "../AB12", "AB1", "AB12/.."}) {
        // "AB1" has no record, and the other codes climb out through ".."; each must read as
        // empty.
        const SharedFolder::LibraryInfo other = SharedFolder::readLibraryInfo(QString::fromLatin1(code));
        HalvoraFuzz::check(other.count == 0 && other.imported.isEmpty(), "a bad code read a record", QString::fromLatin1(code));
    }
    return 0;
}
