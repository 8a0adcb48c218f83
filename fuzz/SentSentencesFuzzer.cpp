// "sent-sentences.json" in the data folder: loading it, and recording sentences into it,
// which must keep every other person's list.
#include "FuzzSupport.h"

#include "records/SentSentences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Halvora;

namespace {

// The file sits alone in its folder, because writeInputAlone clears that folder on every run.
QString g_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    g_file = HalvoraFuzz::pathInHome(QStringLiteral("sent/sent-sentences.json"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // This folder is searched later for a copy of the input that recording set aside.
    const QString folder = QFileInfo(g_file).absolutePath();
    const QByteArray bytes = HalvoraFuzz::bytes(data, size);
    // Clearing the folder removes copies set aside by earlier runs, which could otherwise make the
    // "kept" check pass wrongly.
    HalvoraFuzz::writeInputAlone(g_file, bytes);

    // Decoding the raw bytes is the reference that load() from the file is measured against.
    const std::optional<SentSentences::Map> map = SentSentences::decode(bytes);
    if (map) {
        // Encoding and decoding again must give the same map.
        HalvoraFuzz::check(SentSentences::decode(SentSentences::encode(*map)) == map, "map changes on a round trip");
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            QSet<QString> expected;
            for (const QString &text : it.value())
                expected.insert(text.toLower());
            // Keys are stored lowercased; another key folding to the same one may add more.
            if (it.key() == it.key().toLower()) {
                // Subtracting what load() returns leaves only the sentences it missed, compared in
                // lowercase.
                HalvoraFuzz::check(expected.subtract(SentSentences::load(g_file, it.key())).isEmpty(),
                                   "load misses a sentence", it.key());
            }
        }
    } else {
        // An undecodable file must give no sentences for any name; "ilse" is one probe.
        HalvoraFuzz::check(SentSentences::load(g_file, QStringLiteral("ilse")).isEmpty(), "an unreadable file gave sentences");
    }

    const QStringList sentences{QStringLiteral("Der Hund bellt."), QStringLiteral("DER HUND BELLT."),
                                QStringLiteral("Ein neuer Satz.")};
    // The two dog sentences differ only in case. Recording under "Fuzz" and loading under "FUZZ"
    // relies on names and texts both being lowercased.
    SentSentences::record(g_file, sentences, QStringLiteral("Fuzz"));
    const QSet<QString> sent = SentSentences::load(g_file, QStringLiteral("FUZZ"));
    HalvoraFuzz::check(sent.contains(QStringLiteral("der hund bellt.")) && sent.contains(QStringLiteral("ein neuer satz.")),
                       "recorded sentences are missing");

    QFile written(g_file);
    HalvoraFuzz::check(written.open(QIODevice::ReadOnly), "the file is gone after recording");
    // Decoding the file that recording left must succeed whatever the input was.
    const std::optional<SentSentences::Map> after = SentSentences::decode(written.readAll());
    HalvoraFuzz::check(after.has_value(), "recording wrote an unreadable file");
    if (map) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            // Every other person's list must be unchanged. The "fuzz" list must start with its
            // earlier sentences, so new ones come only after them.
            if (it.key() != QLatin1String("fuzz"))
                HalvoraFuzz::check(after->value(it.key()) == it.value(), "recording changed another person's list", it.key());
            else
                HalvoraFuzz::check(after->value(it.key()).mid(0, it.value().size()) == it.value(),
                                   "recording dropped an earlier sentence");
        }
    } else {
        // The unreadable file is kept beside the new one.
        bool kept = false;
        // Hidden files are listed too, so a set-aside copy whose name starts with a dot is still
        // found.
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile aside(info.absoluteFilePath());
            // Any file other than the record whose bytes equal the input counts as the kept copy.
            kept = kept || (info.absoluteFilePath() != g_file && aside.open(QIODevice::ReadOnly) && aside.readAll() == bytes);
        }
        HalvoraFuzz::check(kept, "an unreadable file was overwritten");
    }
    return 0;
}
