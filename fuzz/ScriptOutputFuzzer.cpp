// The output lines of the training, comparison and recording-check scripts, through the
// runner's handlers, then the failure diagnosis over the log they left.
#include "FuzzSupport.h"

#include "environment/NetworkMonitor.h"
#include "pipeline/FailureDiagnosis.h"
#include "pipeline/PipelineRunner.h"
#include "pipeline/ScriptProtocol.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <memory>

using namespace Halvora;

namespace {

// These objects live for the whole process, because each runner refers to them. They are built
// only after setUp, hence the pointers.
std::unique_ptr<Settings> g_settings;
std::unique_ptr<SharedFolderManager> g_folders;
std::unique_ptr<NetworkMonitor> g_network;

// Counts user-perceived characters, not UTF-16 units. For example, "e" plus a combining accent
// counts 1, while its QString length is 2. Empty text counts 0.
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void checkDiagnosis(const QString &log, bool offline)
{
    const std::optional<QString> line = FailureDiagnosis::networkErrorLine(log, offline);
    // No diagnosis, or the fixed offline sentence, skips the checks: that sentence need not appear
    // in the log.
    if (!line || *line == QStringLiteral("Der Mac war offline."))
        return;
    HalvoraFuzz::check(!line->contains(QLatin1Char('\n')), "diagnosis spans lines", *line);
    // A shortened line is exactly 220 graphemes plus " …". The suffix is removed before the length
    // and containment checks.
    const bool cut = line->endsWith(QStringLiteral(" …")) && graphemeCount(line->chopped(2)) == 220;
    const QString kept = cut ? line->chopped(2) : *line;
    HalvoraFuzz::check(graphemeCount(kept) <= 220, "diagnosis longer than 220 characters", *line);
    // The kept text must occur in the log verbatim, so the diagnosis quotes the log and never
    // rewrites it.
    HalvoraFuzz::check(log.contains(kept), "diagnosis is no part of the log", *line);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    g_settings = std::make_unique<Settings>(HalvoraFuzz::pathInHome(QStringLiteral("settings.ini")));
    g_folders = std::make_unique<SharedFolderManager>(*g_settings);
    g_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the script and whether the Mac is offline.
    const uint8_t choice = data[0];
    // A fresh runner per input, so no progress, log or retry text carries over from an earlier
    // input.
    PipelineRunner runner(*g_folders, *g_network);
    runner.setPackageCleanup({});
    // Example: byte 0x85 (133) gives 133 % 3 = 1, which selects comparison; its high bit also
    // marks the Mac offline.
    const PipelineRunner::Child child = choice % 3 == 0   ? PipelineRunner::Child::training
                                        : choice % 3 == 1 ? PipelineRunner::Child::comparison
                                                          : PipelineRunner::Child::recordingCheck;
    const auto handler = runner.outputHandler(child);
    // Lines arrive cut and trimmed as the process runner hands them over.
    const QString text = QString::fromUtf8(HalvoraFuzz::bytes(data + 1, size - 1));
    // Splits at every CR or LF and skips empty pieces. For example, "a\r\n b " yields "a" and,
    // after trimming, "b".
    for (const QString &piece : text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        const QString line = piece.trimmed();
        if (!line.isEmpty())
            handler(line);
    }

    // Progress is optional; only when present must it lie within 0…1.
    if (const auto progress = runner.trainProgress())
        HalvoraFuzz::check(*progress >= 0 && *progress <= 1, "progress outside 0…1");
    HalvoraFuzz::check(runner.retryTexts().size() <= ScriptProtocol::maximumRetryTexts, "too many retry texts");
    if (const auto remaining = runner.trainRemainingTime())
        HalvoraFuzz::check(!remaining->isEmpty(), "empty remaining time");
    // The high bit of the first byte becomes the offline flag.
    checkDiagnosis(runner.log(), choice & 0x80);
    return 0;
}
