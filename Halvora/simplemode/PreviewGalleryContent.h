#pragma once

#include "SimpleErrorView.h"
#include "SimpleResultContent.h"
#include "SimpleRunningView.h"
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
    static const QString runLog;     // the sample training log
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

// Mirel's turbo training in its learning step, worded as the running screen's own
// functions word a real run; the actions are the gallery's.
SimpleRunningInputs sampleRunningInputs();
// Mirel-V11's result, compared with Mirel-V9.
SimpleResult::Content sampleResultContent();
// The lines of the sample result's placement block.
QStringList samplePlacementLines();
// The error screen after a failed conversion or for too little memory, as the error
// screen's own rules word those failures.
SimpleErrorInputs sampleErrorInputs(Page page);

} // namespace Halvora::Gallery
