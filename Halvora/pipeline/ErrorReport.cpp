/*
 * Builds the support mail about a run and keeps a private copy of the log to attach. thisMachine
 * gathers version, build, system, machine model and memory. subject and body turn RunFacts and
 * MachineFacts into the mail's text, and withoutHome masks the home path. writeCopy stores a copy
 * under a name from copyBaseName, and removeOldCopies later deletes expired copies by the same
 * prefix. mailtoUrl and mailProgramArguments hand the mail to a mail program.
 */
#include "ErrorReport.h"

#include "environment/DataFolder.h"
#include "platform/PhysicalMemory.h"
#include "platform/Sysctl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrlQuery>

#include <cmath>

namespace Halvora::ErrorReport {

namespace {

const QString &copyPrefix()
{
    // The prefix both names new copies and selects what removeOldCopies may delete, so files
    // without it are never deleted.
    static const QString prefix = QStringLiteral("Talvo-Protokoll-");
    return prefix;
}

} // namespace

MachineFacts thisMachine()
{
    MachineFacts facts;
    const QString version = QCoreApplication::applicationVersion();
    facts.version = version.isEmpty() ? QStringLiteral("?") : version;
    // The build comes from the application object's "buildNumber" property. Only a string value
    // counts; anything else, or no application object, gives "?".
    const QVariant build = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildNumber") : QVariant();
    facts.build = build.typeId() == QMetaType::QString ? build.toString() : QStringLiteral("?");
    facts.systemName = QSysInfo::prettyProductName();
    // Empty when sysctl gives no value for "hw.model".
    facts.machineModel = Sysctl::stringValue(QStringLiteral("hw.model")).value_or(QString());
    facts.memoryBytes = physicalMemory();
    return facts;
}

QString subject(const RunFacts &run)
{
    return run.errorMessage ? QStringLiteral("Talvo Training: Fehlerbericht") : QStringLiteral("Talvo Training: Frage");
}

QString body(const RunFacts &run, const MachineFacts &machine)
{
    const QString dash = QStringLiteral("–");
    QString text = QStringLiteral("Hallo,\n\n");
    if (run.errorMessage)
        text += QStringLiteral("beim Training ist ein Fehler aufgetreten.");
    else
        text += QStringLiteral("ich habe eine Frage zum Training von ") + run.finishedModelName.value_or(dash) + QLatin1Char('.');
    text += QStringLiteral("\n\n");
    if (run.errorMessage) {
        text += QStringLiteral("Fehler: ") + *run.errorMessage + QStringLiteral("\nSchritt: ")
            + run.failedStageName.value_or(dash) + QLatin1Char('\n');
    }
    text += QStringLiteral("Modellgröße: ") + label(run.trainedSize);
    text += QStringLiteral("\nApp-Version: ") + machine.version + QStringLiteral(" (") + machine.build + QLatin1Char(')');
    text += QStringLiteral("\nmacOS: ") + machine.systemName;
    // Rounded to whole GiB: 17179869184 bytes gives 16, and an unknown memory of 0 gives 0.
    const qint64 gigabytes = std::llround(double(machine.memoryBytes) / double(quint64(1) << 30));
    text += QStringLiteral("\nMac: ") + machine.machineModel + QStringLiteral(", ") + QString::number(gigabytes);
    text += QStringLiteral(" GB Arbeitsspeicher\n\nDas Protokoll hängt an dieser E-Mail. Darin können Ordnernamen und "
                           "Personennamen vorkommen (der Benutzername im Pfad ist durch „~“ ersetzt). Aufnahmen und "
                           "Dateien der Sammlung sind nicht dabei.");
    return text;
}

QString withoutHome(QString text, const QString &home)
{
    // An empty home leaves the text unchanged.
    if (!home.isEmpty())
        text.replace(home, QStringLiteral("~"));
    return text;
}

QString copyBaseName(const RunFacts &run)
{
    // Without a finished model name, the trained size's string form is used instead.
    return copyPrefix() + run.finishedModelName.value_or(toString(run.trainedSize));
}

QString copiesFolder()
{
    return dataFolderPath() + QStringLiteral("/Fehlerberichte");
}

std::optional<QString> writeCopy(const QString &folder, const QString &baseName, const QString &text)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // Names and folders of the user's people are in it: for the user alone.
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return std::nullopt;
    // QTemporaryFile fills the XXXXXX with a fresh ending, so a new copy never overwrites an older
    // one with the same base name.
    QTemporaryFile file(folder + QLatin1Char('/') + baseName + QStringLiteral("-XXXXXX.txt"));
    // The file must outlive this object so the path returned can be attached.
    file.setAutoRemove(false);
    if (!file.open())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed flush removes the file, so no truncated copy stays behind.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return std::nullopt;
    }
    return file.fileName();
}

void removeOldCopies(const QString &folder, const QDateTime &now)
{
    // With a lifetime of 3 days, anything written before now minus 72 hours is removed.
    const QDateTime oldest = now.addDuration(-copyLifetime);
    const QDir dir(folder);
    for (const QFileInfo &copy :
         dir.entryInfoList({copyPrefix() + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QDateTime written = copy.lastModified();
        // Only files matching the prefix are looked at. A copy whose date cannot be read is kept.
        if (written.isValid() && written < oldest)
            QFile::remove(copy.filePath());
    }
}

QUrl mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The address is the URL's path, giving "mailto:<address>".
    url.setPath(address);
    // Each value fully encoded, "+" included, which some mail programs would read as a blank.
    const auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), encoded(subject));
    query.addQueryItem(QStringLiteral("body"), encoded(body));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QStringList mailProgramArguments(const QString &address, const QString &subject, const QString &body,
                                 const std::optional<QString> &attachment)
{
    // Options come first and the address last; "--attach" appears only when a copy was written.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"), body};
    if (attachment)
        arguments << QStringLiteral("--attach") << *attachment;
    arguments << address;
    return arguments;
}

} // namespace Halvora::ErrorReport
