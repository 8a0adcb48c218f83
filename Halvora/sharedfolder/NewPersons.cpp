#include "SharedFolderManager.h"

#include "platform/FileServices.h"
#include "records/SharedFolderNames.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/PersonFolders.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <QDir>

namespace Halvora {

namespace {

using namespace SharedFolderFiles;
using namespace SharedFolder;
using FolderChange = SharedFolderManager::FolderChange;

FolderChange refused(const QString &reason)
{
    return FolderChange{FolderChange::Outcome::refused, {}, reason};
}

} // namespace

int SharedFolderManager::markOtherPerson(const QString &code)
{
    ChangeBatch batch(*this);
    // An empty code names no phone and would be stored as one.
    if (code.isEmpty())
        return 0;

    int returned = 0;
    const auto current = m_deviceFolders.constFind(code);
    const QString downloads = downloadsFolder();
    if (current != m_deviceFolders.cend() && *current != localOnly() && !downloads.isEmpty()) {
        // Only the phone's exports in the person folders go back; the phone's own items and
        // loose files in "ModellTraining" stay.
        for (const QString &personFolder : listEntries(*current + QLatin1Char('/') + SharedFolderNames::modelTraining, HiddenEntries::skip)) {
            // Never through a link: what lies behind it is none of the folder's.
            if (!Files::staysInside(*current, personFolder))
                continue;
            for (const QString &file : listEntries(personFolder, HiddenEntries::skip)) {
                if (pathExtension(file) != QLatin1String("mireldb"))
                    continue;
                if (deviceIDFromExportName(baseName(file)) != code)
                    continue;
                const QString destination = downloads + QLatin1Char('/') + lastComponent(file);
                if (Files::itemExists(destination))
                    continue;
                if (Files::moveItem(file, destination))
                    ++returned;
            }
        }
    }

    removeDeviceFolder(code);
    insertNotSamePerson(code);
    storeNotSamePerson();
    storeDeviceFolders();
    QList<ArrivalNote> notes = m_arrivalNotes;
    notes.removeIf([&code](const ArrivalNote &note) { return note.device == code; });
    setArrivalNotes(notes);
    refresh();
    return returned;
}

bool SharedFolderManager::dismissArrivalNote(const ArrivalNote &note)
{
    ChangeBatch batch(*this);
    QList<ArrivalNote> notes = m_arrivalNotes;
    if (notes.removeIf([&note](const ArrivalNote &old) { return old.id == note.id; }) == 0)
        return false;
    setArrivalNotes(notes);
    return true;
}

SharedFolderManager::FolderChange SharedFolderManager::saveProfile(const NewPerson &person, const QString &chosen)
{
    ChangeBatch batch(*this);
    if (person.id.isEmpty())
        return refused(QStringLiteral("Dieses Telefon hat keinen Gerätecode."));
    if (chosen.isEmpty() || !QDir::isAbsolutePath(chosen) || chosen.contains(QChar(0)))
        return refused(QStringLiteral("Kein Ordner gewählt."));
    // The phone would get a folder it never looks in; the folder picker refuses it too.
    if (const std::optional<QString> warning = sharingFolderWarning(chosen))
        return refused(*warning);

    const QString folder = normalizedFolderChoice(QDir::cleanPath(chosen));
    const QStringList others = otherPeopleInFolder(folder, person.name);
    if (!others.isEmpty())
        return refused(otherPeopleWarning(others));

    // A folder that can't be made (or can't take the exports) costs nothing: the exports wait
    // in Downloads, and the next scan moves them once it can.
    Files::makeFolder(folder);
    const bool alreadySaved = m_deviceFolders.value(person.id) == folder
        && m_deviceNames.value(person.id) == person.name;
    setDeviceFolder(person.id, folder);
    setDeviceName(person.id, person.name);
    storeDeviceFolders();

    FolderChange::Outcome outcome = alreadySaved ? FolderChange::Outcome::unchanged : FolderChange::Outcome::changed;
    if (m_folderPath) {
        refresh();
        return FolderChange{outcome, folder, {}};
    }
    const FolderChange adopted = chooseFolder(folder);
    if (adopted.refused())
        refresh(); // the device maps changed all the same
    else if (adopted.changed())
        outcome = FolderChange::Outcome::changed;
    return FolderChange{outcome, folder, {}};
}

bool SharedFolderManager::removeProfile(const KnownPerson &person)
{
    ChangeBatch batch(*this);
    if (m_folderPath && isSameFile(*m_folderPath, person.folder))
        return false;
    for (const QString &code : person.deviceIDs)
        removeDeviceFolder(code);
    storeDeviceFolders();
    refresh();
    return true;
}

} // namespace Halvora
