// The setup wizard's pages and the preview gallery.
#include "ScreenFixture.h"
#include "ScreenPages.h"
#include "ScreenRegistry.h"

#include "sharedfolder/FolderSearch.h"
#include "simplemode/PreviewGallery.h"
#include "simplemode/SimpleRunningView.h"
#include "simplemode/SetupWizardContent.h"
#include "simplemode/SimpleSetupView.h"
#include "widgets/LogView.h"

#include <QPushButton>
#include <QTemporaryDir>

using namespace Halvora;
using namespace Halvora::SimpleSetup;

namespace Screenshots {

namespace {

QList<Item> sixItems(const QList<ItemState> &states)
{
    const QStringList titles{QStringLiteral("Apple-Werkzeuge"),    QStringLiteral("Homebrew (Paketverwaltung)"),
                             QStringLiteral("ffmpeg (Audio umwandeln)"), QStringLiteral("Python 3.11"),
                             QStringLiteral("Trainings-Umgebung"), QStringLiteral("Umwandlungs-Umgebung")};
    QList<Item> items;
    for (int i = 0; i < titles.size(); ++i)
        items.append({titles[i], i < states.size() ? states[i] : ItemState::todo()});
    return items;
}

QList<CheckRow> checks(bool diskLow)
{
    // Only the disk row depends on diskLow. It switches both the text (6 GB against 18 GB free)
    // and the row's pass flag, while chip and memory always pass.
    return {{QStringLiteral("Apple-Chip"), QStringLiteral("Apple Silicon"), true},
            {QStringLiteral("Arbeitsspeicher"), QStringLiteral("16 GB"), true},
            {QStringLiteral("Speicherplatz"),
             diskLow ? QStringLiteral("6 GB frei (mindestens 10 GB nötig)")
                     : QStringLiteral("18 GB frei (mindestens 10 GB nötig)"),
             !diskLow}};
}

// `withSearch`: the automatic folder search is offered, not yet started.
ScreenPage wizardPage(Values values, bool details = false, bool withSearch = false)
{
    // Function-local static, so it is created once and shared by every wizard page built in this
    // process. QTemporaryDir removes it at exit. The search root under it is a path this code
    // never creates.
    static QTemporaryDir home;
    // The search is built without a parent and stored in values before the view is constructed, so
    // the view receives it with its inputs.
    auto *search = withSearch ? new FolderSearch(home.path() + QStringLiteral("/nowhere"), nullptr) : nullptr;
    values.folderSearch = search;
    // The third argument is a factory for the details log pane: a fixed 160-pixel LogView with
    // three lines of install output.
    auto *view = new SimpleSetupView(values, {}, [] {
        auto *log = new LogView;
        log->setFixedHeight(160);
        log->setText(QStringLiteral("==> Homebrew wird geprüft …\n==> ffmpeg: bereits installiert\n"
                                    "==> Python 3.11 wird installiert …\n"));
        return log;
    });
    // Reparenting ties the search's lifetime to the view, so it is destroyed with the page.
    if (search)
        search->setParent(view);
    view->setShowDetails(details);
    // No overlay is drawn and nothing is done after showing, because the wizard page is captured
    // as laid out.
    return {windowPage(nullptr, {view}), {}};
}

// Base for every folder-step screen: step folder, all six items done and a chosen folder. Screens
// that need no folder set folderPath to nullopt afterwards.
Values folderValues()
{
    Values values;
    values.step = Step::folder;
    values.items = sixItems(QList<ItemState>(6, ItemState::done()));
    values.folderPath = QStringLiteral("iCloud Drive › Talvo");
    return values;
}

} // namespace

void addSetupScreens(ScreenRegistry &registry)
{
    registry.add({QStringLiteral("setup-prepare-checking"), [](ScreenFixture &) {
                      Values values;
                      values.isChecking = true;
                      values.items = sixItems({ItemState::done(), ItemState::active()});
                      return wizardPage(values);
                  }});
    // Two items done and the check rows shown, with the disk row failing and an operating-system
    // update named.
    registry.add({QStringLiteral("setup-prepare-ready"), [](ScreenFixture &) {
                      Values values;
                      values.items = sixItems({ItemState::done(), ItemState::done()});
                      values.checks = checks(true);
                      values.macOSUpdate = QStringLiteral("macOS Sonoma 14.6.1");
                      return wizardPage(values);
                  }});
    // Installing with the fourth item active, all checks passing and the details log opened
    // through the second wizardPage argument.
    registry.add({QStringLiteral("setup-prepare-running"), [](ScreenFixture &) {
                      Values values;
                      values.isInstalling = true;
                      values.items = sixItems({ItemState::done(), ItemState::done(), ItemState::done(),
                                               ItemState::active()});
                      values.checks = checks(false);
                      values.macOSUpdate = QStringLiteral("macOS Sonoma 14.6.1");
                      return wizardPage(values, true);
                  }});
    registry.add({QStringLiteral("setup-prepare-failed"), [](ScreenFixture &) {
                      Values values;
                      values.items = sixItems({ItemState::done(), ItemState::done(), ItemState::done(),
                                               ItemState::failed(QStringLiteral(
                                                   "Python 3.11 ließ sich nicht installieren (brew beendet mit Code 1).")),
                                               ItemState::todo(), ItemState::failed(QStringLiteral("Abgebrochen"))});
                      values.checks = checks(false);
                      return wizardPage(values);
                  }});
    registry.add({QStringLiteral("setup-folder-none"), [](ScreenFixture &) {
                      Values values = folderValues();
                      values.folderPath = std::nullopt;
                      return wizardPage(values);
                  }});
    // Same empty folder as above, but with a back label and the automatic folder search offered
    // through the third wizardPage argument.
    registry.add({QStringLiteral("setup-folder-search"), [](ScreenFixture &) {
                      Values values = folderValues();
                      values.folderPath = std::nullopt;
                      values.backLabel = QStringLiteral("Zurück zur Profilliste");
                      return wizardPage(values, false, true);
                  }});
    // A very long breadcrumb path and a note about using the parent folder, to show how both wrap.
    registry.add({QStringLiteral("setup-folder-empty"), [](ScreenFixture &) {
                      Values values = folderValues();
                      values.folderPath = QStringLiteral("iCloud Drive › Familie › Gemeinsame Ordner › "
                                                         "Sprachtraining für die ganze Familie › Talvo-Daten  (nicht geteilt)");
                      values.folderNote = QStringLiteral("Der gewählte Ordner lag in „Talvo/Ilse“; verwendet wird "
                                                         "der Mac-Ordner darüber.");
                      return wizardPage(values);
                  }});
    // No folder and noFolderMode set, with the search also offered.
    registry.add({QStringLiteral("setup-folder-airdrop"), [](ScreenFixture &) {
                      Values values = folderValues();
                      values.folderPath = std::nullopt;
                      values.noFolderMode = true;
                      return wizardPage(values, false, true);
                  }});
    registry.add({QStringLiteral("setup-folder-one"), [](ScreenFixture &) {
                      Values values = folderValues();
                      values.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"),
                                        QStringLiteral("1 Paket, 412 Aufnahmen"), false}};
                      values.backLabel = QStringLiteral("Zurück zu Bertold");
                      return wizardPage(values);
                  }});
    // Four people mixing the edge cases: a long multi-part name, a name given as literal markup
    // text, zero packages, and the 100-character longName lowercased as its key. The back label
    // and folder path reuse that same unbreakable name.
    registry.add({QStringLiteral("setup-folder-people"), [](ScreenFixture &) {
                      Values values = folderValues();
                      values.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"),
                                        QStringLiteral("8 Pakete, 1.051 Aufnahmen"), false},
                                       {QStringLiteral("maximiliane"),
                                        QStringLiteral("Maximiliane Alexandra von Hohenzollern-Sigmaringen"),
                                        QStringLiteral("12 Pakete, 23.456 Aufnahmen"), true},
                                       {QStringLiteral("zoe"), QStringLiteral("<b>Zoë</b>"), QStringLiteral("0 Pakete"),
                                        false},
                                       {ScreenFixture::longName().toLower(), ScreenFixture::longName(),
                                        QStringLiteral("1 Paket, 57 Aufnahmen"), false}};
                      values.backLabel = QStringLiteral("Zurück zu ") + ScreenFixture::longName();
                      values.folderPath = QStringLiteral("iCloud Drive › Talvo › ") + ScreenFixture::longName();
                      return wizardPage(values);
                  }});
    // folderValues with the step moved to done.
    registry.add({QStringLiteral("setup-done"), [](ScreenFixture &) {
                      Values values = folderValues();
                      values.step = Step::done;
                      return wizardPage(values);
                  }});
    // One screen per gallery page, named from the page's position in allPages() plus one, so the
    // first page is gallery-1. The page is captured by value, so each builder selects its own
    // page.
    for (Gallery::Page page : Gallery::allPages()) {
        const QString name = QStringLiteral("gallery-%1").arg(int(Gallery::allPages().indexOf(page)) + 1);
        registry.add({name, [page](ScreenFixture &) {
                          auto *gallery = new PreviewGallery([] {});
                          gallery->selectPage(page);
                          return ScreenPage{windowPage(nullptr, {gallery}), {}};
                      }});
    }
    // The running sample with its one-line stand-in for the log opened.
    registry.add({QStringLiteral("gallery-running-details"), [](ScreenFixture &) {
                      // The callback passed in does nothing, because screenshots never leave the
                      // gallery.
                      auto *gallery = new PreviewGallery([] {});
                      gallery->selectPage(Gallery::Page::running);
                      ScreenPage page{windowPage(nullptr, {gallery}), {}};
                      // Runs once the page is shown and laid out. It finds the running view nested
                      // inside the gallery and clicks its details button, so the picture shows the
                      // opened state.
                      page.afterShown = [](QWidget *shown) {
                          shown->findChild<SimpleRunningView *>()->detailsButton()->click();
                      };
                      return page;
                  }});
}

} // namespace Screenshots
