/*
 * Sets the app's current identity and opens the settings store of its former organisation and
 * application names. When a file of that store is not a regular file, only the application's own
 * file is opened, and only if it is readable.
 */
#include "AppIdentity.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace Halvora {

QString bundleIdentifier()
{
    return QStringLiteral("de.talvo.trainer");
}

QString legacyBundleIdentifier()
{
    return QStringLiteral("de.halvora.trainer");
}

void applyAppIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Talvo"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("talvo.de"));
    QCoreApplication::setApplicationName(QStringLiteral("Talvo Trainer"));
}

std::unique_ptr<QSettings> legacySettingsDomain()
{
    const QString organisation = QStringLiteral("Halvora");
    const QString application = QStringLiteral("Halvora Trainer");
    const QStringList files = Settings::userStoreFiles(organisation, application);
    // When every file may be read, Qt combines the organisation's and the application's files as
    // usual.
    if (std::all_of(files.cbegin(), files.cend(), &Settings::mayRead))
        return std::make_unique<QSettings>(organisation, application);
    qWarning("A file of the former settings is no regular file; only the application's own file is read, if it is one");
    // The organisation's file only adds what the application's own file leaves open.
    const QString own = files.first();
    if (!Settings::mayRead(own))
        return nullptr;
    // Only this one file is read, in INI format; the organisation's file stays unread and
    // untouched.
    return std::make_unique<QSettings>(own, QSettings::IniFormat);
}

} // namespace Halvora
