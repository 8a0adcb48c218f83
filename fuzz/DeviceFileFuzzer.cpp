// A phone's device file (".geraet") as the shared-folder scan reads it. The input up to its
// first NUL byte is the name part of the file, line feeds included; the rest its contents.
#include "FuzzSupport.h"

#include "platform/FileServices.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/ExportNames.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Halvora;

namespace {

QString g_folder;

// A name the file system takes as one entry; anything else falls back to a valid one.
QString usableName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.toUtf8().size() > 200
        || name.contains(QChar::ReplacementCharacter))
        return QStringLiteral("Talvo-Ilse-AB12");
    return name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    g_folder = HalvoraFuzz::pathInHome(QStringLiteral("Talvo/x")).chopped(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = HalvoraFuzz::bytes(data, size);
    const qsizetype nameEnd = input.indexOf('\0');
    const QString name = usableName(QString::fromUtf8(nameEnd < 0 ? QByteArray() : input.left(nameEnd)));
    const QByteArray body = nameEnd < 0 ? input : input.mid(nameEnd + 1);

    const QString personFolder = g_folder + QStringLiteral("/TelefonAustausch/Ilse");
    QDir(personFolder).removeRecursively();
    QDir().mkpath(personFolder);
    const QString file = personFolder + QLatin1Char('/') + name + QStringLiteral(".geraet");
    HalvoraFuzz::writeInput(file, body);

    const QList<DeviceReport> reports = SharedFolder::readDeviceReports({g_folder});
    HalvoraFuzz::check(reports.size() <= 1, "more reports than device files");
    for (const DeviceReport &report : reports) {
        HalvoraFuzz::check(SharedFolder::isValidDeviceCode(report.id), "report with a bad device code", report.id);
        HalvoraFuzz::check(report.memoryMB > 0, "report without memory");
        HalvoraFuzz::check(QStringLiteral("Talvo-") + report.person + QLatin1Char('-') + report.id == name,
                           "report's person and code don't make up the file name", name);
        HalvoraFuzz::check(report.folderPath == Files::standardizedPath(g_folder), "report of another folder",
                           report.folderPath);
        HalvoraFuzz::check(report.lastSeen.has_value(), "report without a date");
    }
    return 0;
}
