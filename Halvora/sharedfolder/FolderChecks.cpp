/*
 * Judges a folder the user picks only from listings and paths. sharingFolderWarning looks for a
 * folder used for sharing with family and friends, wrongFolderHint looks for a general place under
 * the home folder, and hasPhoneData and looksLikeMacFolder rest on scanDeviceNames. The messages
 * are German text shown to the user.
 */
#include "FolderChecks.h"

#include "platform/FileServices.h"
#include "records/SharedFolderNames.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/SharedFolderFiles.h"

namespace Halvora::SharedFolder {

namespace {

using namespace SharedFolderFiles;

// The place words of the hint, for the folders that are general places, not a Mac-Ordner.
std::optional<QString> generalPlace(const QStringList &rel)
{
    // These path components lie below home. For /Users/ilse/Library/Mobile
    // Documents/com~apple~CloudDocs/Desktop, rel is this list plus "Desktop", which gives "direkt
    // auf dem Schreibtisch".
    static const QStringList iCloudRoot{QStringLiteral("Library"), QStringLiteral("Mobile Documents"),
                                        QStringLiteral("com~apple~CloudDocs")};
    if (rel.isEmpty())
        return QStringLiteral("direkt im Benutzerordner");
    if (rel == QStringList{QStringLiteral("Desktop")} || rel == iCloudRoot + QStringList{QStringLiteral("Desktop")})
        return QStringLiteral("direkt auf dem Schreibtisch");
    if (rel == QStringList{QStringLiteral("Documents")} || rel == iCloudRoot + QStringList{QStringLiteral("Documents")})
        return QStringLiteral("direkt in Dokumente");
    if (rel == iCloudRoot)
        return QStringLiteral("direkt in iCloud Drive");
    // Only exact matches count, so "Documents/Talvo" gives no place.
    return std::nullopt;
}

bool isCloudPlace(const QString &folder)
{
    const QString standard = Files::standardizedPath(folder);
    // A path under either cloud tree counts without asking the system. Any other path falls back
    // to isUbiquitous.
    if (standard.contains(QLatin1String("/Library/Mobile Documents/"))
        || standard.contains(QLatin1String("/Library/CloudStorage/")))
        return true;
    return isUbiquitous(folder);
}

} // namespace

std::optional<QString> sharingFolderWarning(const QString &folder)
{
    // The check runs on the folder that macFolderOf gives, not on the chosen folder itself. A
    // listing that fails yields no entries, so it gives no warning.
    const QString dir = macFolderOf(folder);
    bool sharingMarker = false;
    for (const QString &entry : listEntries(dir, HiddenEntries::include)) {
        const QString name = lastComponent(entry);
        // The phone's own folders make it a Mac-Ordner, wherever they stand in the listing.
        if (name.startsWith(SharedFolderNames::phoneExchange) || name == QLatin1String("Backups")
            || name == SharedFolderNames::modelTraining)
            return std::nullopt;
        if (name == QLatin1String("Fingerabdruecke"))
            sharingMarker = true;
    }
    if (!sharingMarker)
        return std::nullopt;
    return QStringLiteral("„") + lastComponent(Files::standardizedPath(dir))
        + QStringLiteral("“ sieht wie ein Ordner zum Teilen aus (für Familie und Freunde), nicht wie der Mac-Ordner. "
                         "Das Modell würde dort liegen, wo dein Telefon nicht sucht. Wähle den Mac-Ordner, den du in "
                         "der Talvo-App unter „Cloud-Abgleich“ eingestellt hast.");
}

std::optional<QString> wrongFolderHint(const QString &folder, const QString &home)
{
    const QStringList homeComponents = pathComponents(home);
    const QStringList components = pathComponents(folder);
    // Paths are compared component by component, so /Users/ilsebeth does not count as lying under
    // /Users/ilse. A folder outside home gets no hint.
    if (components.size() < homeComponents.size() || components.mid(0, homeComponents.size()) != homeComponents)
        return std::nullopt;
    const std::optional<QString> place = generalPlace(components.mid(homeComponents.size()));
    if (!place)
        return std::nullopt;
    return QStringLiteral("Du hast „") + readablePath(folder, home)
        + QStringLiteral("“ gewählt. Der Mac-Ordner ist der eigene Ordner, den du auf dem iPhone in der Talvo-App "
                         "gewählt hast, z. B. „Talvo-Ilse“. Bitte wähle diesen Ordner.\n\n"
                         "Liegen die Talvo-Ordner (z. B. „ModellTraining“) bei dir ")
        + *place + QStringLiteral(", stelle zuerst auf dem iPhone unter „Cloud-Abgleich“ einen eigenen Ordner ein.");
}

bool hasPhoneData(const QString &folder)
{
    // This overload lists the Mac-Ordner above the folder, while looksLikeMacFolder lists the
    // folder itself.
    return !scanDeviceNames(macFolderOf(folder)).isEmpty();
}

bool looksLikeMacFolder(const QString &folder)
{
    // The cloud test comes first, so a cloud place is never scanned.
    return isCloudPlace(folder) || looksLikeMacFolder(folder, !scanDeviceNames(folder).isEmpty());
}

bool looksLikeMacFolder(const QString &folder, bool holdsPhoneItems)
{
    if (isCloudPlace(folder))
        return true;
    // A local folder needs both phone items and an item named like the exchange folder. Any kind
    // of item passes itemExists.
    return holdsPhoneItems && Files::itemExists(folder + QLatin1Char('/') + SharedFolderNames::phoneExchange);
}

} // namespace Halvora::SharedFolder
