#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace Halvora {

// One finding about whether this Mac is fit for training.
struct SystemCheck {
    QString id;     // "apple-silicon", "memory" or "disk-space"
    QString title;
    QString detail;
    bool isOK = false;

    bool operator==(const SystemCheck &) const = default;

    // Where the facts come from; tests put in their own machine.
    struct Sources {
        std::function<std::optional<qint32>()> arm64;                  // "hw.optional.arm64"
        std::function<quint64()> physicalMemory;                       // bytes
        std::function<std::optional<qint64>()> availableDiskBytes;     // home folder's volume
    };
    static Sources systemSources();

    // The processor, memory and disk findings, in that order. Never fails.
    static QCoro::Task<QList<SystemCheck>> run();
    static QCoro::Task<QList<SystemCheck>> run(Sources sources);

    // A missing value means the system value couldn't be read.
    static SystemCheck processor(std::optional<qint32> arm64);
    static SystemCheck memory(quint64 physicalMemoryBytes);
    // None (the capacity query failed) counts as nothing free.
    static SystemCheck disk(std::optional<qint64> availableBytes);
};

} // namespace Halvora
