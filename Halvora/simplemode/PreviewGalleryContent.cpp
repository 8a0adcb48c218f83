#include "PreviewGalleryContent.h"

namespace Halvora::Gallery {

using namespace SimpleSetup;

const QString GalleryTexts::banner =
    QStringLiteral("Vorschau mit Beispieldaten. Es wird nichts eingerichtet oder trainiert.");
const QString GalleryTexts::pickerName = QStringLiteral("Bildschirm");
const QString GalleryTexts::close = QStringLiteral("Vorschau beenden");
const QString GalleryTexts::setupLog = QStringLiteral("Hier steht das Protokoll der Einrichtung.");

const QList<Page> &allPages()
{
    static const QList<Page> pages{Page::setupReady, Page::setupRunning, Page::setupFolder,     Page::setupDone,
                                   Page::running,    Page::result,       Page::errorConversion, Page::errorMemory};
    return pages;
}

QString pageTitle(Page page)
{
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
    values.step = page == Page::setupFolder ? Step::folder : page == Page::setupDone ? Step::done : Step::prepare;
    values.isChecking = false;
    values.isInstalling = page == Page::setupRunning;
    const QStringList titles{QStringLiteral("Apple-Werkzeuge"),    QStringLiteral("Homebrew (Paketverwaltung)"),
                             QStringLiteral("ffmpeg (Audio umwandeln)"), QStringLiteral("Python 3.11"),
                             QStringLiteral("Trainings-Umgebung"), QStringLiteral("Umwandlungs-Umgebung")};
    for (int i = 0; i < titles.size(); ++i) {
        ItemState state = ItemState::todo();
        if (page == Page::setupRunning)
            state = i < 3 ? ItemState::done() : i == 3 ? ItemState::active() : ItemState::todo();
        values.items.append({titles[i], state});
    }
    values.checks = {{QStringLiteral("Apple-Chip"), QStringLiteral("Apple Silicon"), true},
                     {QStringLiteral("Arbeitsspeicher"), QStringLiteral("16 GB"), true},
                     {QStringLiteral("Speicherplatz"), QStringLiteral("18 GB frei (mindestens 10 GB nötig)"), true}};
    values.folderPath = QStringLiteral("…/Family Share/Talvo");
    values.people = {{QStringLiteral("mirel"), QStringLiteral("Mirel"), QStringLiteral("8 Pakete, 1.051 Aufnahmen"), true},
                     {QStringLiteral("bertold"), QStringLiteral("Bertold"), QStringLiteral("1 Paket, 1.423 Aufnahmen"), false},
                     {QStringLiteral("pilbo"), QStringLiteral("Pilbo"), QStringLiteral("5 Pakete, 503 Aufnahmen"), false}};
    return values;
}

} // namespace Halvora::Gallery
