/*
 * Takes the lock on the data folder's path as it was before migration. Only when another instance
 * holds that lock does it show a German alert and return none.
 */
#include "SingleInstance.h"

#include "environment/DataFolder.h"
#include "platform/Dialogs.h"

namespace Halvora {

std::optional<InstanceLock> claimDataFolder(const Settings &settings, Dialogs &dialogs)
{
    const QString folder = dataFolderPathBeforeMigration(settings);
    InstanceLock lock = InstanceLock::take(folder);
    // Any state other than `heldByAnother` is returned as it is, and the start goes on with it.
    if (lock.state() != InstanceLock::State::heldByAnother)
        return lock;
    AlertText text;
    text.title = QStringLiteral("Halvora läuft bereits.");
    text.detail = QStringLiteral("Halvora ist schon geöffnet und arbeitet im Datenordner „") + folder
        + QStringLiteral("“. Zwei Fenster im selben Ordner kämen sich beim Training in die Quere – bitte im "
                         "offenen Fenster weitermachen. Dieser zweite Start endet, ohne etwas zu verändern.");
    dialogs.alert(nullptr, text);
    return std::nullopt;
}

} // namespace Halvora
