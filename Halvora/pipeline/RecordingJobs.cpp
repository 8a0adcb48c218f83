/*
 * Turns a training source into the recordings-script runs that prepare it, and joins the per-phone
 * manifests those runs write. Packages are grouped by the phone code read from their file names,
 * with unusable codes gathered under unknownDevice. A collection then gives one import job per
 * group, and an export file gives one convert job.
 */
#include "RecordingJobs.h"

#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/ExportNames.h"

#include <QMap>

namespace Halvora::RecordingJobs {

const QString unknownDevice = QStringLiteral("unbekannt");

std::optional<QString> deviceCode(const QString &filePath)
{
    const std::optional<QString> code = SharedFolder::deviceIDFromExportName(SharedFolderFiles::baseName(filePath));
    // A name without a code and one whose code fails the check both give nullopt.
    if (!code || !SharedFolder::isValidDeviceCode(*code))
        return std::nullopt;
    return code;
}

QStringList deviceCodes(const TrainingSource &source)
{
    QStringList codes;
    for (const QString &file : source.files()) {
        const std::optional<QString> code = deviceCode(file);
        // The files are scanned in order and contains keeps only the first appearance of each
        // code.
        if (code && !codes.contains(*code))
            codes.append(*code);
    }
    return codes;
}

QList<DeviceGroup> deviceGroups(const QStringList &packages)
{
    QMap<QString, QStringList> byCode;
    for (const QString &package : packages)
        byCode[deviceCode(package).value_or(unknownDevice)].append(package);
    QList<DeviceGroup> groups;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
        groups.append(DeviceGroup{it.key(), it.value()});
    return groups;
}

QList<Job> jobs(const TrainingSource &source, const Paths &paths)
{
    if (source.kind == TrainingSource::Kind::file)
        return {Job{{paths.convertScript, source.exportFile, paths.convertedFolder}, {}, {}}};

    QList<Job> result;
    for (const DeviceGroup &group : deviceGroups(source.packages)) {
        Job job;
        job.library = paths.libraryRoot + QLatin1Char('/') + group.code;
        job.deviceManifest = paths.convertedFolder + QStringLiteral("/manifest-") + group.code + QStringLiteral(".jsonl");
        job.arguments = QStringList{paths.importScript, QStringLiteral("--library"), job.library,
                                    QStringLiteral("--manifest"), job.deviceManifest};
        for (const QString &package : group.packages)
            job.arguments << QStringLiteral("--package") << package;
        result.append(job);
    }
    return result;
}

Joined joinManifests(const QStringList &manifests)
{
    Joined joined;
    for (const QString &manifest : manifests) {
        const std::optional<QByteArray> bytes = Files::readRegularFile(manifest);
        // One unreadable manifest discards everything joined so far and is named; later manifests
        // are not read.
        if (!bytes) {
            joined.bytes.clear();
            joined.unreadable = manifest;
            return joined;
        }
        joined.bytes.append(*bytes);
        // For example, "a\nb" gets a trailing "\n" appended, while an empty manifest adds nothing.
        if (!bytes->isEmpty() && !bytes->endsWith('\n'))
            joined.bytes.append('\n');
    }
    return joined;
}

} // namespace Halvora::RecordingJobs
