// The practice file ("NeueSaetze-<model>.json") beside a model in the shared folder.
#include "FuzzSupport.h"

#include "records/PracticeFile.h"

using namespace Halvora;

namespace {

QString g_file;
// A second path in another folder, used to test write() without touching the file that was read.
QString g_copy;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    g_file = HalvoraFuzz::pathInHome(QStringLiteral("Talvo/WhisperModelle/Ilse/") + PracticeFile::fileName(QStringLiteral("Ilse-V1")));
    g_copy = HalvoraFuzz::pathInHome(QStringLiteral("copy/") + PracticeFile::fileName(QStringLiteral("Ilse-V1")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = HalvoraFuzz::bytes(data, size);
    HalvoraFuzz::writeInput(g_file, bytes);
    const std::optional<PracticeFile> file = PracticeFile::read(g_file);
    // Reading from disk and decoding the same bytes must agree, including when both fail.
    HalvoraFuzz::check(file == PracticeFile::decode(bytes), "reading and decoding disagree");
    if (!file)
        return 0;

    HalvoraFuzz::check(file->createdAt.isValid(), "practice file with an invalid date");
    // Written back, it reads as the same file, up to the date's sub-seconds and zone.
    const std::optional<PracticeFile> again = PracticeFile::decode(file->encoded());
    HalvoraFuzz::check(again.has_value(), "a read practice file can't be read back");
    // Compares whole seconds only. For example, 12:00:00.750+02:00 and 10:00:00Z give the same
    // value.
    HalvoraFuzz::check(again->createdAt.toSecsSinceEpoch() == file->createdAt.toSecsSinceEpoch(),
                       "date changes on a round trip", again->createdAt.toString(Qt::ISODate));
    PracticeFile same = *again;
    // The original date is copied in, so the comparison below covers only the other fields.
    same.createdAt = file->createdAt;
    HalvoraFuzz::check(same == *file, "practice file changes on a round trip");
    HalvoraFuzz::check(file->write(g_copy), "a read practice file can't be written");
    // Reading what write() stored must equal decoding encoded(), so the file and the encoding
    // agree.
    HalvoraFuzz::check(PracticeFile::read(g_copy) == again, "written and encoded files differ");
    return 0;
}
