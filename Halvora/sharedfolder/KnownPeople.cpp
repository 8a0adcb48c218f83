/*
 * Builds the list of people known from the device records, where each device code maps to a
 * folder. Codes whose folder still exists are grouped by lower-cased name and standardized folder
 * into one KnownPerson. The manager's methods pass its two maps on to these free functions.
 */
#include "SharedFolderManager.h"

#include "platform/FileServices.h"
#include "records/TextCompare.h"

#include <algorithm>

namespace Halvora {

namespace SharedFolder {

QList<KnownPerson> knownPeople(const TextMap &deviceFolders, const TextMap &deviceNames)
{
    QList<KnownPerson> people;
    QHash<QString, qsizetype> indexOfKey;
    for (auto it = deviceFolders.cbegin(); it != deviceFolders.cend(); ++it) {
        const QString &code = it.key();
        const QString &path = it.value();
        // Devices kept local only, and folders that no longer exist, are left out.
        if (path == localOnly() || !Files::itemExists(path))
            continue;
        // A device without a stored name uses its code as the name.
        const QString name = deviceNames.value(code, code);
        // The key joins the lower-cased name with the standardized path, so "Anna" and "anna" on
        // the same folder become one person with both codes; that person keeps the spelling of
        // whichever code came first.
        const QString key = name.toLower() + QLatin1Char('|') + Files::standardizedPath(path);
        const auto known = indexOfKey.constFind(key);
        if (known == indexOfKey.cend()) {
            indexOfKey.insert(key, people.size());
            people.append(KnownPerson{name, path, {code}});
        } else {
            people[*known].deviceIDs.append(code);
        }
    }
    for (KnownPerson &person : people)
        person.deviceIDs.sort();
    // Sorted by lower-cased name, then by folder, so the order doesn't depend on the order of the
    // map.
    std::stable_sort(people.begin(), people.end(), [](const KnownPerson &a, const KnownPerson &b) {
        const QString nameA = a.name.toLower();
        const QString nameB = b.name.toLower();
        if (nameA != nameB)
            return plainTextLess(nameA, nameB);
        return plainTextLess(a.folder, b.folder);
    });
    return people;
}

} // namespace SharedFolder

QList<SharedFolderManager::KnownPerson> SharedFolderManager::knownPeople() const
{
    return SharedFolder::knownPeople(m_deviceFolders, m_deviceNames);
}

SharedFolderManager::TextMap SharedFolderManager::personDeviceFolders(const QString &name) const
{
    return SharedFolder::personDeviceFolders(m_deviceFolders, m_deviceNames, name);
}

} // namespace Halvora
