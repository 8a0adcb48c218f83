#include "AppIdentity.h"

#include <QCoreApplication>
#include <QSettings>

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
    return std::make_unique<QSettings>(QStringLiteral("Halvora"), QStringLiteral("Halvora Trainer"));
}

} // namespace Halvora
