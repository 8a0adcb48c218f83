#pragma once

#include "SimpleSetup.h"

#include <QList>
#include <QString>

// The preview gallery's pages and the sample values its screens are drawn from.
namespace Halvora::Gallery {

enum class Page { setupReady, setupRunning, setupFolder, setupDone, running, result, errorConversion, errorMemory };

struct GalleryTexts {
    static const QString banner;     // that nothing is set up or trained here
    static const QString pickerName; // "Bildschirm"
    static const QString close;      // "Vorschau beenden"
    static const QString setupLog;   // the sample setup log
};

// Every page, in the order the picker lists them.
const QList<Page> &allPages();
// The page's name in the picker: "Einrichtung 1: Bereit", "Training läuft", …
QString pageTitle(Page page);
// The page that starts the gallery every time it opens.
inline constexpr Page firstPage = Page::setupReady;

bool isSetupPage(Page page);
// The setup wizard's values on the four setup pages: nothing installed yet, halfway
// through the installation, the folder with three persons, the closing page.
SimpleSetup::Values sampleSetupValues(Page page);

} // namespace Halvora::Gallery
