/*
 * Sample data for each page of the preview gallery, built only from fixed values and never from
 * the real setup, folder or training state. allPages and pageTitle fill the picker.
 * sampleSetupValues turns one of the four setup pages into wizard values. The running, result and
 * error pages each get their own builder. The error builder runs its facts through
 * SimpleError::content, so the error texts come from the same code as a real failure. Every
 * callback in these samples is an empty function, so pressing a button on a sample does nothing
 * through these values.
 */
#include "PreviewGalleryContent.h"

#include "SimpleErrorContent.h"

namespace Halvora::Gallery {

using namespace SimpleSetup;

const QString GalleryTexts::banner =
    QStringLiteral("Vorschau mit Beispieldaten. Es wird nichts eingerichtet oder trainiert.");
const QString GalleryTexts::pickerName = QStringLiteral("Bildschirm");
const QString GalleryTexts::close = QStringLiteral("Vorschau beenden");
const QString GalleryTexts::setupLog = QStringLiteral("Hier steht das Protokoll der Einrichtung.");
const QString GalleryTexts::runLog = QStringLiteral("Hier steht das Protokoll des Trainings.");

const QList<Page> &allPages()
{
    // Built once on first call and returned by reference. The order here is the order the picker
    // lists the pages. A page left out of this list could never be picked.
    static const QList<Page> pages{Page::setupReady, Page::setupRunning, Page::setupFolder,     Page::setupDone,
                                   Page::running,    Page::result,       Page::errorConversion, Page::errorMemory};
    return pages;
}

QString pageTitle(Page page)
{
    // Every enumerator has its own case, so a new page without a title gets a compiler warning
    // here rather than passing unnoticed.
    switch (page) {
    case Page::setupReady:
        return QStringLiteral("Einrichtung 1: Bereit");
    case Page::setupRunning:
        return QStringLiteral("Einrichtung 1: Läuft");
    case Page::setupFolder:
        return QStringLiteral("Einrichtung 2: Ordner");
    case Page::setupDone:
        return QStringLiteral("Einrichtung 3: Fertig");
    case Page::running:
        return QStringLiteral("Training läuft");
    case Page::result:
        return QStringLiteral("Ergebnis (mit Details)");
    case Page::errorConversion:
        return QStringLiteral("Fehler: Umwandlung");
    case Page::errorMemory:
        return QStringLiteral("Fehler: Zu wenig Speicher");
    }
    // Reached only for a value outside the enum; the picker then shows an empty title.
    return {};
}

bool isSetupPage(Page page)
{
    return page == Page::setupReady || page == Page::setupRunning || page == Page::setupFolder
        || page == Page::setupDone;
}

Values sampleSetupValues(Page page)
{
    Values values;
    // Maps setupFolder to the folder step and setupDone to the done step. setupReady, setupRunning
    // and any non-setup page fall back to prepare, so asking with a non-setup page still gives
    // valid wizard values.
    values.step = page == Page::setupFolder ? Step::folder : page == Page::setupDone ? Step::done : Step::prepare;
    values.isChecking = false;
    // Only the running page installs; the ready page shows the idle state with every item still to
    // do.
    values.isInstalling = page == Page::setupRunning;
    const QStringList titles{QStringLiteral("Apple-Werkzeuge"),    QStringLiteral("Homebrew (Paketverwaltung)"),
                             QStringLiteral("ffmpeg (Audio umwandeln)"), QStringLiteral("Python 3.11"),
                             QStringLiteral("Trainings-Umgebung"), QStringLiteral("Umwandlungs-Umgebung")};
    // On setupRunning, items 0 to 2 are done, item 3 is active and items 4 and 5 are to do. The
    // wizard's helpers then report 3 of 6 done and the text "Schritt 4 von 6". On every other page
    // all six items are to do.
    for (int i = 0; i < titles.size(); ++i) {
        ItemState state = ItemState::todo();
        if (page == Page::setupRunning)
            state = i < 3 ? ItemState::done() : i == 3 ? ItemState::active() : ItemState::todo();
        values.items.append({titles[i], state});
    }
    // Every check passes, so no sample shows the warning look for a failed check.
    values.checks = {{QStringLiteral("Apple-Chip"), QStringLiteral("Apple Silicon"), true},
                     {QStringLiteral("Arbeitsspeicher"), QStringLiteral("16 GB"), true},
                     {QStringLiteral("Speicherplatz"), QStringLiteral("18 GB frei (mindestens 10 GB nötig)"), true}};
    // The folder path is set on every setup page. On the folder page this gives the path row, no
    // AirDrop block and the found block with a choice of three persons. The searching title is
    // shown and "Weiter" is enabled.
    values.folderPath = QStringLiteral("…/Family Share/Talvo");
    // Only the first person is marked as selected.
    values.people = {{QStringLiteral("mirel"), QStringLiteral("Mirel"), QStringLiteral("8 Pakete, 1.051 Aufnahmen"), true},
                     {QStringLiteral("bertold"), QStringLiteral("Bertold"), QStringLiteral("1 Paket, 1.423 Aufnahmen"), false},
                     {QStringLiteral("pilbo"), QStringLiteral("Pilbo"), QStringLiteral("5 Pakete, 503 Aufnahmen"), false}};
    return values;
}

SimpleRunningInputs sampleRunningInputs()
{
    SimpleRunningInputs in;
    in.personName = QStringLiteral("Mirel");
    // Fixed sample texts: the same on every Mac, whatever its locale.
    in.subtitle = QStringLiteral("Mirel-V12 · Turbo · 1.051 Aufnahmen");
    in.currentStage = PipelineStage::train;
    // The progress is a fraction from 0 to 1; here it stands a little over a third of the way.
    in.progress = 0.38;
    in.remaining = QStringLiteral("3 Stunden 40 Minuten");
    in.endedEarly = false;
    in.epoch = TrainEpoch{2, 3};
    in.epochIsMaximum = false;
    in.isCancelling = false;
    // Cancelling does nothing, so the sample never moves into its cancelling state.
    in.onCancel = [] {};
    return in;
}

SimpleResult::Content sampleResultContent()
{
    using namespace SimpleResult;
    Content c;
    c.modelName = QStringLiteral("Mirel-V11");
    c.subtitle = QStringLiteral("Trainiert mit 1.051 Aufnahmen (51 Minuten), Modell Turbo.");
    c.words = Metric{QStringLiteral("Einzelne Wörter"), 87, -10, QStringLiteral("Mirel-V9")};
    c.sentences = Metric{QStringLiteral("Ganze Sätze"), 83, 5, QStringLiteral("Mirel-V9")};
    c.verdict = QStringLiteral("Mirel-V9 bleibt insgesamt das beste Modell. Mirel-V11 erkennt ganze Sätze besser, "
                               "einzelne Wörter schlechter.");
    // One entry per model. The two flags mark a different bar each, so both markings can be seen
    // at once.
    c.bars = {{QStringLiteral("Mirel-V8"), 47, false, false},
              {QStringLiteral("Mirel-V9"), 88, true, false},
              {QStringLiteral("Mirel-V10"), 72, false, false},
              {QStringLiteral("Mirel-V11"), 85, false, true}};
    c.facts = {{QStringLiteral("Modell"), QStringLiteral("Turbo, auf 6 Bit verkleinert (675 MB auf dem iPhone)")},
               {QStringLiteral("Aufnahmen"), QStringLiteral("1.051, davon 60 nur zum Prüfen")},
               {QStringLiteral("Darin"), QStringLiteral("784 Sätze, 86 Wörter, 115 freies Sprechen, 6 Korrekturen")},
               {QStringLiteral("Sprache"), QStringLiteral("51 Minuten")},
               {QStringLiteral("Training"), durationText(265)}};
    c.steps = {QStringLiteral("Aufnahmen aufbereitet"),    QStringLiteral("Sprachmodell trainiert"),
               QStringLiteral("Mit Mirel-V9 verglichen"),  QStringLiteral("Fürs iPhone umgewandelt"),
               QStringLiteral("Im Ordner Talvo abgelegt"), QStringLiteral("Sicherungskopie auf diesem Mac angelegt")};
    c.comparedTo = QStringLiteral("Mirel-V9");
    // The better sentences carry no second text, while each worse entry pairs a word with a
    // different text. This gives both list shapes a sample.
    c.better = {{QStringLiteral("Wann kommt Papa nach Hause?"), {}},
                {QStringLiteral("Heute scheint die Sonne."), {}},
                {QStringLiteral("Der Zug kommt in zehn Minuten."), {}}};
    c.worse = {{QStringLiteral("Ich"), QStringLiteral("F")},
               {QStringLiteral("Tee"), QStringLiteral("Tschüss")},
               {QStringLiteral("Toilette"), QStringLiteral("Soilette")}};
    // No practice block, so the sample result ends after the comparison lists.
    c.hasPractice = false;
    return c;
}

QStringList samplePlacementLines()
{
    return {QStringLiteral("Im Ordner Talvo abgelegt als Mirel-V11"), QStringLiteral("Sicherungskopie auf diesem Mac angelegt"),
            QStringLiteral("In iCloud hochgeladen")};
}

SimpleErrorInputs sampleErrorInputs(Page page)
{
    SimpleError::Facts facts;
    facts.lastModelName = QStringLiteral("Mirel-V12");
    facts.failedSize = ModelSize::turbo;
    facts.previousModel = QStringLiteral("Mirel-V11");
    facts.folderName = QStringLiteral("Talvo");
    // The conversion page allows another conversion. The memory page instead gives a size rule,
    // and each page leaves the other page's field at its default.
    if (page == Page::errorConversion) {
        facts.errorMessage = QStringLiteral("Die Umwandlung fürs iPhone ist fehlgeschlagen.");
        facts.canConvertAgain = true;
    } else {
        facts.errorMessage = QStringLiteral(
            "Turbo braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 8 GB. Bitte eine kleinere Modellgröße wählen.");
        // A Mac of 8 GB: small still fits.
        facts.reasonFor = [](ModelSize size) -> std::optional<QString> {
            if (size == ModelSize::turbo)
                return QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 8 GB.");
            return std::nullopt;
        };
    }
    // The wording comes from SimpleError::content, the same rules a real failure uses. Only the
    // texts are copied into the screen's inputs.
    const SimpleError::Content content = SimpleError::content(facts);
    SimpleErrorInputs in;
    in.subtitle = content.subtitle;
    in.whatHappened = content.whatHappened;
    in.aboutModel = content.aboutModel;
    in.help = content.help;
    in.mainTitle = content.mainTitle;
    // All three actions are empty functions, so the main button, the second button and the support
    // button do nothing here.
    in.onMain = [] {};
    in.secondTitle = content.secondTitle;
    in.onSecond = [] {};
    in.onSupport = [] {};
    return in;
}

} // namespace Halvora::Gallery
