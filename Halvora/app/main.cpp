/*
 * Starts the app in this order: identity and locale, then Qt's German texts, then the settings,
 * then the data folder lock, then a notice about set-aside settings files, and finally the app
 * object and the event loop.
 */
#include "HalvoraApp.h"
#include "SettingsNotice.h"
#include "SingleInstance.h"
#include "platform/AppIdentity.h"
#include "platform/AppLocale.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QTranslator>

#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Halvora::applyAppIdentity();
    Halvora::applyAppLocale();
    QTranslator qtTexts;
    // `qtTexts` is a local of `main`, so the installed translator lives until `exec` returns.
    if (Halvora::loadGermanQtTexts(qtTexts))
        app.installTranslator(&qtTexts);
    else
        qWarning("Qt's German texts (package qt6-translations-l10n) are missing; Qt's own dialogs speak English");

    auto settings = std::make_unique<Halvora::Settings>();
    // Held until the app has ended; the system gives it up when the process dies.
    const std::optional<Halvora::InstanceLock> lock = Halvora::claimDataFolder(*settings, Halvora::standardDialogs());
    // A second instance on the same folder ends here with a failure code, before the app object
    // exists.
    if (!lock)
        return EXIT_FAILURE;
    // The alert is shown only when the set-aside files give a notice.
    if (const std::optional<Halvora::AlertText> notice = Halvora::settingsNotice(settings->setAsideFiles()))
        Halvora::standardDialogs().alert(nullptr, *notice);

    // Ownership of the settings moves into the app, and the local pointer is null from here on.
    Halvora::HalvoraApp halvora(std::move(settings));
    halvora.start();
    return app.exec();
}
