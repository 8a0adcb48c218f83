/*
 * Builds the alert shown before the window when the settings store set unreadable files aside. It
 * writes one sentence per file, then adds a closing sentence about starting with the defaults when
 * any set-aside file was not a lock file or could not be moved.
 */
#include "SettingsNotice.h"

#include <QFileInfo>

#include <algorithm>

namespace Halvora {

std::optional<AlertText> settingsNotice(const QList<Settings::SetAsideFile> &setAside)
{
    // With nothing set aside there is no alert at all, not an empty one.
    if (setAside.isEmpty())
        return std::nullopt;
    QStringList sentences;
    for (const Settings::SetAsideFile &item : setAside) {
        const QString file = QStringLiteral("„") + item.file + QStringLiteral("“");
        // An empty aside path means the file could not be moved, so the sentence warns that
        // changes only last until quitting; otherwise it names the moved copy by its file name
        // alone.
        if (item.aside.isEmpty())
            sentences.append(file + QStringLiteral(" ist keine lesbare Datei und ließ sich nicht beiseitelegen: "
                                                   "Änderungen an den Einstellungen gelten nur bis zum Beenden."));
        else
            sentences.append(file + QStringLiteral(" war keine lesbare Datei und liegt jetzt daneben als „")
                             + QFileInfo(item.aside).fileName() + QStringLiteral("“."));
    }
    // A lock file moved aside takes no settings with it.
    const bool defaults = std::any_of(setAside.cbegin(), setAside.cend(), [](const Settings::SetAsideFile &item) {
        // A lock file that was moved aside keeps the settings, so it alone adds no defaults
        // sentence; a failed move of a lock file still does.
        return !item.lockFile || item.aside.isEmpty();
    });
    if (defaults)
        sentences.append(QStringLiteral("Halvora beginnt mit den Standardeinstellungen."));
    return AlertText{QStringLiteral("Die Einstellungen waren nicht lesbar."), sentences.join(QLatin1Char(' '))};
}

} // namespace Halvora
