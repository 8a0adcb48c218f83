/*
 * Makes three hardware findings in a fixed order: processor, memory, then free disk space on the
 * home volume. Each finding has an id, a German title and text, and a pass flag. Where the
 * readings come from is set by a Sources triple of callables. systemSources supplies the real
 * machine readings, and callers can pass other sources to run(Sources). The processor and disk
 * readings run on the thread pool, while memory is read on the calling thread in the meantime.
 */
#include "SystemCheck.h"

#include "platform/NumberFormat.h"
#include "platform/PhysicalMemory.h"
#include "platform/Sysctl.h"
#include "catalog/ModelSize.h"

#include <QDir>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

// Memory is measured in binary GiB, while disk space below uses decimal GB (1e9 bytes).
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
// The disk-space finding passes at 10 GB or more of free space, measured in decimal GB.
constexpr double kDiskNeededGB = 10.0;

std::optional<qint64> homeVolumeAvailableBytes()
{
    const QStorageInfo volume(QDir::homePath());
    // An invalid or not-ready volume, or a negative byte count, gives nullopt, and the disk
    // finding then reports 0 GB.
    if (!volume.isValid() || !volume.isReady())
        return std::nullopt;
    const qint64 available = volume.bytesAvailable();
    if (available < 0)
        return std::nullopt;
    return available;
}

} // namespace

SystemCheck::Sources SystemCheck::systemSources()
{
    return {
        [] { return Sysctl::int32Value(QStringLiteral("hw.optional.arm64")); },
        [] { return physicalMemory(); },
        [] { return homeVolumeAvailableBytes(); },
    };
}

SystemCheck SystemCheck::processor(std::optional<qint32> arm64)
{
    // A missing sysctl value or a 0 both count as no Apple Silicon, and only the value 1 passes.
    const bool appleSilicon = arm64 == 1;
    return {
        QStringLiteral("apple-silicon"),
        QStringLiteral("Prozessor"),
        appleSilicon
            ? QStringLiteral("Apple Silicon erkannt – Training läuft mit GPU-Beschleunigung.")
            : QStringLiteral("Kein Apple Silicon erkannt – Training läuft nur über die CPU und kann "
                             "dadurch deutlich (ggf. um ein Vielfaches) länger dauern."),
        appleSilicon,
    };
}

SystemCheck SystemCheck::memory(quint64 physicalMemoryBytes)
{
    // Example: 17179869184 bytes is 16.0 GiB, shown as "16 GB".
    const double gib = double(physicalMemoryBytes) / kGiB;
    // The sizes whose Mac memory rule passes; phone and chip rules don't apply here.
    QStringList fitting;
    for (ModelSize size : allModelSizes) {
        if (!unsupportedReason(size, std::nullopt, std::nullopt, gib))
            fitting.append(label(size));
    }
    const QString list = fitting.isEmpty() ? QStringLiteral("keine Modellgröße")
                                           : fitting.join(QStringLiteral(", "));
    return {
        QStringLiteral("memory"),
        QStringLiteral("Arbeitsspeicher"),
        formatFixed(gib, 0) + QStringLiteral(" GB. Passt für: ") + list + QLatin1Char('.'),
        gib >= requiredMacMemoryGiB(ModelSize::base),
    };
}

SystemCheck SystemCheck::disk(std::optional<qint64> availableBytes)
{
    // Example: 12345000000 bytes is 12.345, shown as "12.3" and passing; a missing reading counts
    // as 0.0 and fails.
    const double gb = double(availableBytes.value_or(0)) / 1e9;
    const QString number = formatFixed(gb, 1);
    const bool enough = gb >= kDiskNeededGB;
    return {
        QStringLiteral("disk-space"),
        QStringLiteral("Freier Speicherplatz"),
        enough ? number
                + QStringLiteral(" GB frei – das sollte für Python-Umgebungen, Basismodelle und "
                                 "Trainingsdaten reichen.")
               : QStringLiteral("Nur noch ") + number
                + QStringLiteral(" GB frei – die Python-Umgebungen und Basismodelle brauchen "
                                 "zusammen mehrere GB. Vor dem Training ggf. Speicherplatz freiräumen."),
        enough,
    };
}

QCoro::Task<QList<SystemCheck>> SystemCheck::run()
{
    co_return co_await run(systemSources());
}

QCoro::Task<QList<SystemCheck>> SystemCheck::run(Sources sources)
{
    // Each lambda copies its source, so the pooled task does not depend on the sources object
    // living on.
    QFuture<SystemCheck> processorCheck =
        QtConcurrent::run([arm64 = sources.arm64] { return processor(arm64()); });
    QFuture<SystemCheck> diskCheck =
        QtConcurrent::run([available = sources.availableDiskBytes] { return disk(available()); });

    // The memory reading runs on this thread between the two awaits, while the disk task may still
    // be working; the list order stays processor, memory, disk whichever task finishes first.
    const SystemCheck processorFinding = co_await processorCheck;
    const SystemCheck memoryFinding = memory(sources.physicalMemory());
    const SystemCheck diskFinding = co_await diskCheck;
    co_return QList<SystemCheck>{processorFinding, memoryFinding, diskFinding};
}

} // namespace Halvora
