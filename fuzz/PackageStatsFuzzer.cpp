// The counts read from a package (".mireldb", JSON) a phone leaves in the shared folder.
#include "FuzzSupport.h"

#include "sharedfolder/PackageStatistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Halvora;

namespace {

// The same package path is rewritten on every run.
QString g_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    g_file = HalvoraFuzz::pathInHome(QStringLiteral("Talvo/ModellTraining/Ilse/Talvo-Ilse-AB12-ModellTraining.mireldb"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Not const, because it may be padded before it is written.
    QByteArray bytes = HalvoraFuzz::bytes(data, size);
    // Input starting with a blank is padded past a megabyte, where packages are mapped
    // instead of read.
    if (bytes.startsWith(' '))
        bytes.append(QByteArray(1024 * 1024, ' '));
    HalvoraFuzz::writeInput(g_file, bytes);
    const std::optional<PackageStats> stats = SharedFolder::readPackageStats(g_file);

    // Reference parse of the bytes as written. The padding is JSON whitespace, so it doesn't
    // change whether they parse.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Stats must exist exactly when the bytes form a JSON object; arrays and invalid text give
    // none.
    HalvoraFuzz::check(stats.has_value() == document.isObject(), "read and parsed documents disagree");
    if (!stats)
        return 0;
    HalvoraFuzz::check(stats->sentences >= 0 && stats->words >= 0 && stats->testItems >= 0 && stats->deleted >= 0,
                       "negative count");
    qint64 samples = 0;
    // A missing or non-array "samples" gives an empty array. Only object elements count: for [{},
    // 1, {}], samples is 2.
    for (const QJsonValue &sample : document.object().value(QLatin1String("samples")).toArray())
        samples += sample.isObject() ? 1 : 0;
    // Each object sample must land in exactly one of the three counts.
    HalvoraFuzz::check(stats->sentences + stats->words + stats->testItems == samples, "samples counted wrongly");
    // The optional fields are checked only when present.
    if (stats->deviceMemoryGB)
        HalvoraFuzz::check(*stats->deviceMemoryGB > 0, "device memory not positive");
    if (stats->deviceModel)
        HalvoraFuzz::check(!stats->deviceModel->isEmpty(), "empty device model");
    return 0;
}
