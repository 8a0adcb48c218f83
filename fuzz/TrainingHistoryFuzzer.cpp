// The training history ("training-history.json") in the data folder: loading it, and
// recording a new run into it, which must keep what was there.
#include "FuzzSupport.h"

#include "records/TrainingHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Halvora;
using namespace Halvora::TrainingHistory;

namespace {

QString g_file;

void checkEntry(const Entry &entry)
{
    HalvoraFuzz::check(entry.date.isValid(), "entry with an invalid date", entry.model);
    HalvoraFuzz::check(entry.date.timeSpec() == Qt::UTC, "entry date not in UTC", entry.model);
    const std::optional<QDateTime> again = parseDate(formatDate(entry.date));
    HalvoraFuzz::check(again && *again == entry.date, "entry date doesn't survive formatting", formatDate(entry.date));
    // What was read can be written back and reads as the same entry.
    const std::optional<QJsonObject> json = entry.toJson();
    HalvoraFuzz::check(json.has_value(), "loaded entry can't be written", entry.model);
    const std::optional<Entry> back = Entry::fromJson(*json);
    HalvoraFuzz::check(back && *back == entry, "entry changes on a round trip", entry.model);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    g_file = HalvoraFuzz::pathInHome(QStringLiteral("history/training-history.json"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = QFileInfo(g_file).absolutePath();
    const QByteArray bytes = HalvoraFuzz::bytes(data, size);
    HalvoraFuzz::writeInputAlone(g_file, bytes);

    QList<Entry> entries = load(g_file);
    for (const Entry &entry : entries)
        checkEntry(entry);
    sortByDate(entries);
    for (qsizetype i = 1; i < entries.size(); ++i)
        HalvoraFuzz::check(!(entries.at(i).date < entries.at(i - 1).date), "sorting left dates out of order");
    plateauHint(entries, true);
    plateauHint(entries, false);

    // Recording keeps every readable entry of other models, and sets aside a file it
    // can't read whole instead of overwriting it.
    FinishedRun run;
    run.model = QStringLiteral("Fuzz-V1");
    run.recordings = 100;
    run.validationError = 12.5;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1714580000, Qt::UTC);
    record(g_file, run, now);
    const QList<Entry> after = load(g_file);
    bool recorded = false;
    for (const Entry &entry : after)
        recorded = recorded || (entry.model == run.model && entry.date == now);
    HalvoraFuzz::check(recorded, "the new run was not recorded");
    for (const Entry &entry : entries) {
        if (entry.model != run.model)
            HalvoraFuzz::check(after.contains(entry), "recording lost an entry", entry.model);
    }

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const bool intactAndEmpty = document.isArray() && document.array().isEmpty();
    if (entries.isEmpty() && !intactAndEmpty) {
        // Whatever the file held is still on disk beside it.
        bool kept = false;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (info.absoluteFilePath() == g_file)
                continue;
            QFile aside(info.absoluteFilePath());
            kept = kept || (aside.open(QIODevice::ReadOnly) && aside.readAll() == bytes);
        }
        HalvoraFuzz::check(kept, "an unreadable history was overwritten");
    }
    return 0;
}
