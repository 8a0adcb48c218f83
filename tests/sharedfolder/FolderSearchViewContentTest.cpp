/*
 * Checks the pure content functions that turn a folder search's state into data for buttons,
 * panels and cards, without building any widgets. Helpers in the anonymous namespace build
 * PhoneFolder and Result values. Three fixed folders feed the card tests: one person, two persons,
 * and one in a general place. Table-driven cases pin which panel mode wins when several conditions
 * hold at once. The card tests pin the title, text, tone, button, action and chosen folder for
 * each kind of find.
 */
#include "sharedfolder/views/FolderSearchViewContent.h"

#include "TestSupport.h"

using namespace Halvora;

namespace {

using Phase = FolderSearch::Phase;
using Result = FolderSearch::Result;
using Card = FolderSearchCard;
using Mode = FolderSearchPanelContent::Mode;

PhoneFolder folder(const QString &url, const QStringList &names, const QString &readable = {},
                   std::optional<PhoneFolder::GeneralPlace> general = std::nullopt)
{
    // When no readable path is given, it is built from the last path segment, so
    // "/nowhere/Talvo-Ilse" becomes "iCloud Drive › Talvo-Ilse". The row texts in
    // SeveralFreshFoldersFollowTheSelection expect this default.
    return {url, names, readable.isEmpty() ? QStringLiteral("iCloud Drive › ") + url.section(QLatin1Char('/'), -1) : readable,
            general};
}

const PhoneFolder ilse = folder(QStringLiteral("/nowhere/Talvo-Ilse"), {QStringLiteral("Ilse")});
const PhoneFolder family =
    folder(QStringLiteral("/nowhere/Familie"), {QStringLiteral("Bertold"), QStringLiteral("Ilse")});
// The GeneralPlace holds two phrasings of the same place. The first appears in card titles
// ("direkt auf dem Schreibtisch") and the second in body texts ("direkt auf den Schreibtisch"), as
// the orange-card tests show.
const PhoneFolder onDesktop = folder(QStringLiteral("/nowhere/Desktop"), {QStringLiteral("Jose")},
                                     QStringLiteral("iCloud Drive › Schreibtisch"),
                                     PhoneFolder::GeneralPlace{QStringLiteral("direkt auf dem Schreibtisch"),
                                                               QStringLiteral("direkt auf den Schreibtisch")});

// The third Result member, the place where access was refused, is left empty here. By default only
// iCloud Drive counts as searched, so texts that list the searched places name only it unless a
// test passes its own list.
Result found(const QList<PhoneFolder> &folders, const QStringList &searched = {QStringLiteral("iCloud Drive")})
{
    return {folders, searched, std::nullopt};
}

// Leaves current, others and here unset, so the panel depends only on the phase and the known
// paths.
FolderSearchPanelInput noFolderYet(const Phase &phase, const QStringList &known = {})
{
    FolderSearchPanelInput input;
    input.phase = phase;
    input.known = known;
    return input;
}

} // namespace

// Only the searching phase turns the search button off. The hint must equal permissionHint() in
// every phase.
TEST(FolderSearchButtonsContent, SearchButtonIsOffOnlyWhileSearching)
{
    const struct {
        const char *name;
        Phase phase;
        bool enabled;
    } cases[] = {
        {"idle", Phase::idle(), true},
        {"searching", Phase::searching(QStringLiteral("Dropbox")), false},
        {"done", Phase::done({}), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FolderSearchButtonsContent content = folderSearchButtonsContent(c.phase);
        EXPECT_EQ(content.searchEnabled, c.enabled);
        // Linux asks no permission before a cloud folder is read, so there is no note.
        EXPECT_EQ(content.hint, FolderSearch::permissionHint());
    }
    EXPECT_EQ(FolderSearchButtonsContent::searchButton, QStringLiteral("Ordner automatisch suchen"));
    EXPECT_EQ(FolderSearchButtonsContent::chooseSelfButton, QStringLiteral("Ordner selbst wählen …"));
}

// Each row sets several conditions together, so the expected mode shows their precedence.
// Searching beats an empty current folder. An empty folder with finds elsewhere gives elsewhere. A
// done search whose only find is the current folder, leaving others empty, gives nothing even
// though the unsure line is wanted.
TEST(FolderSearchPanelContent, TheFirstCaseThatAppliesIsShown)
{
    const QString current = QStringLiteral("/nowhere/Talvo-Mine");
    const struct {
        const char *name;
        Phase phase;
        std::optional<QString> current;
        bool currentIsEmpty;
        bool showsUnsureLine;
        QList<PhoneFolder> others;
        Mode mode;
    } cases[] = {
        {"searching, no folder", Phase::searching(QStringLiteral("iCloud Drive")), {}, false, false, {}, Mode::searching},
        {"searching wins over an empty folder", Phase::searching(QStringLiteral("Dropbox")), current, true, true,
         {ilse}, Mode::searching},
        {"idle, no folder", Phase::idle(), {}, false, true, {}, Mode::nothing},
        {"done, no folder", Phase::done(found({ilse})), {}, false, false, {}, Mode::results},
        {"folder with data", Phase::done(found({ilse})), current, false, true, {ilse}, Mode::nothing},
        {"empty folder, data elsewhere", Phase::done(found({ilse})), current, true, false, {ilse}, Mode::elsewhere},
        {"empty folder, not searched yet", Phase::idle(), current, true, true, {}, Mode::unsureLine},
        {"empty folder, unsure line not wanted", Phase::idle(), current, true, false, {}, Mode::nothing},
        {"empty folder, search found only it", Phase::done(found({ilse})), current, true, true, {}, Mode::nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FolderSearchPanelInput input;
        input.phase = c.phase;
        input.current = c.current;
        input.currentIsEmpty = c.currentIsEmpty;
        input.showsUnsureLine = c.showsUnsureLine;
        input.others = c.others;
        input.here = QStringLiteral("iCloud Drive › Talvo-Mine");
        const FolderSearchPanelContent content = folderSearchPanelContent(input);
        EXPECT_EQ(content.mode, c.mode);
        // Cards exist exactly in the results and elsewhere modes. Every other mode must yield an
        // empty card list.
        const bool hasCards = c.mode == Mode::results || c.mode == Mode::elsewhere;
        EXPECT_EQ(!content.cards.isEmpty(), hasCards);
    }
}

TEST(FolderSearchPanelContent, ProgressNamesThePlace)
{
    const FolderSearchPanelContent content =
        folderSearchPanelContent(noFolderYet(Phase::searching(QStringLiteral("OneDrive"))));
    EXPECT_EQ(content.progressText, QStringLiteral("Suche in OneDrive …"));
}

TEST(FolderSearchPanelContent, OneFreshFolder)
{
    // With a single fresh folder the card has no rows and carries that folder's path itself, so
    // the use action needs no selection.
    const QList<Card> cards = folderSearchResultCards(found({ilse}), {}, std::nullopt);
    ASSERT_EQ(cards.size(), 1);
    const Card &card = cards.first();
    EXPECT_EQ(card.tone, Card::Tone::green);
    EXPECT_EQ(card.title, QStringLiteral("Gefunden: der Ordner von Ilse"));
    EXPECT_EQ(card.detail, ilse.readablePath);
    EXPECT_EQ(card.button, QStringLiteral("Diesen Ordner nehmen"));
    EXPECT_TRUE(card.prominent);
    EXPECT_EQ(card.action, Card::Action::use);
    EXPECT_EQ(card.folder, ilse.path);
    EXPECT_TRUE(card.rows.isEmpty());
}

TEST(FolderSearchPanelContent, SeveralFreshFoldersFollowTheSelection)
{
    const QList<PhoneFolder> folders{ilse, family};
    const struct {
        const char *name;
        std::optional<QString> selection;
        int chosen;
    } cases[] = {
        {"unset: the first", std::nullopt, 0},
        {"the second picked", family.path, 1},
        // A path left from an earlier search names none of the finds: the first row is
        // marked and the button takes it, instead of doing nothing.
        {"stale selection", QStringLiteral("/nowhere/gone"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row shows the persons joined by "und", then a dash and the readable path. The
        // selection decides both which row is marked and which folder the card's button takes.
        const QList<Card> cards = folderSearchResultCards(found(folders), {}, c.selection);
        ASSERT_EQ(cards.size(), 1);
        const Card &card = cards.first();
        EXPECT_EQ(card.title, QStringLiteral("Gefunden: Ordner von Talvo-Telefonen"));
        ASSERT_EQ(card.rows.size(), 2);
        EXPECT_EQ(card.rows.at(0).text, QStringLiteral("Ilse – iCloud Drive › Talvo-Ilse"));
        EXPECT_EQ(card.rows.at(1).text, QStringLiteral("Bertold und Ilse – iCloud Drive › Familie"));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(card.rows.at(i).chosen, i == c.chosen) << i;
        EXPECT_EQ(card.footnote, QStringLiteral("Nimm den Ordner der Person, für die du trainieren möchtest."));
        EXPECT_EQ(card.button, QStringLiteral("Diesen Ordner nehmen"));
        // The card's folder always matches the marked row, so the button acts on the row the user
        // sees.
        EXPECT_EQ(card.folder, folders.at(c.chosen).path);
    }
}

TEST(FolderSearchPanelContent, AGeneralPlaceAloneGetsOnlyItsOrangeCard)
{
    // A find that lies only in a general place offers nothing to use. Its card is not prominent
    // and asks for a new search.
    const QList<Card> cards = folderSearchResultCards(found({onDesktop}), {}, std::nullopt);
    ASSERT_EQ(cards.size(), 1);
    const Card &card = cards.first();
    EXPECT_EQ(card.tone, Card::Tone::orange);
    EXPECT_EQ(card.title, QStringLiteral("Die Daten liegen direkt auf dem Schreibtisch"));
    EXPECT_EQ(card.text,
              QStringLiteral("Die Talvo-App von Jose legt ihre Ordner direkt auf den Schreibtisch statt in einen "
                             "eigenen Ordner. Lege einen Ordner an, z. B. „Talvo-Jose“, und stelle ihn auf dem iPhone "
                             "unter „Cloud-Abgleich“ ein. Die Anleitung dort sagt dir, was du verschieben musst. "
                             "Danach such hier neu."));
    EXPECT_EQ(card.button, QStringLiteral("Neu suchen"));
    EXPECT_FALSE(card.prominent);
    EXPECT_EQ(card.action, Card::Action::searchAgain);
}

TEST(FolderSearchPanelContent, NormalCardComesBeforeGeneralCards)
{
    // Input order does not decide card order: onDesktop comes first in the result, but the green
    // card for ilse still comes first.
    const QList<Card> cards = folderSearchResultCards(found({onDesktop, ilse}), {}, std::nullopt);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(0).tone, Card::Tone::green);
    EXPECT_EQ(cards.at(1).tone, Card::Tone::orange);
}

TEST(FolderSearchPanelContent, WithoutFreshFolders)
{
    const struct {
        const char *name;
        Result result;
        QStringList known;
        Card::Tone tone;
        std::optional<QString> title;
        QString text;
        std::optional<QString> button;
    } cases[] = {
        {"all already listed", found({ilse, family}), {ilse.path, family.path}, Card::Tone::secondary, std::nullopt,
         QStringLiteral("Es wurden nur Ordner gefunden, die schon in der Liste stehen: Ilse und Bertold und Ilse."),
         std::nullopt},
        {"denied", Result{{}, {QStringLiteral("iCloud Drive")}, QStringLiteral("OneDrive")}, {}, Card::Tone::orange,
         QStringLiteral("Talvo durfte nicht in OneDrive nachsehen"),
         QStringLiteral("Wähle den Ordner selbst. Oder erlaube den Zugriff in den Systemeinstellungen unter "
                        "Datenschutz & Sicherheit → Dateien und Ordner und such dann neu."),
         std::nullopt},
        {"nothing in two places", found({}, {QStringLiteral("iCloud Drive"), QStringLiteral("Dropbox")}), {},
         Card::Tone::secondary, QStringLiteral("Kein Ordner eines Talvo-Telefons gefunden"),
         QStringLiteral("Gesucht in iCloud Drive und Dropbox. Richte zuerst die Talvo-App auf dem iPhone ein und "
                        "wähle dort unter „Cloud-Abgleich“ einen Ordner. Dann findet dieser Mac ihn von selbst."),
         QStringLiteral("Neu suchen")},
        // No place at all was searched: the card says so instead of naming iCloud Drive.
        {"no cloud place", found({}, {}), {}, Card::Tone::secondary,
         QStringLiteral("Kein Ordner eines Talvo-Telefons gefunden"),
         QStringLiteral("Auf diesem Mac wurde kein Cloud-Ordner gefunden. Richte zuerst die Talvo-App auf dem "
                        "iPhone ein und wähle dort unter „Cloud-Abgleich“ einen Ordner. Dann findet dieser Mac ihn "
                        "von selbst."),
         QStringLiteral("Neu suchen")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In "all already listed" every find is in known, so the card has no title and no button
        // and lists the names joined by "und". An empty searched list switches the text from
        // naming the places to saying no cloud folder exists.
        const QList<Card> cards = folderSearchResultCards(c.result, c.known, std::nullopt);
        ASSERT_EQ(cards.size(), 1);
        const Card &card = cards.first();
        EXPECT_EQ(card.tone, c.tone);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.text, c.text);
        EXPECT_EQ(card.button, c.button);
        // The expected action follows from the button: a button means searchAgain, no button means
        // none.
        EXPECT_EQ(card.action, c.button ? Card::Action::searchAgain : Card::Action::none);
    }
}

TEST(FolderSearchPanelContent, ListedFoldersBesideAFreshOneAreNotMentioned)
{
    // ilse is already known, so only family counts as fresh. The result is the single-folder card,
    // and ilse is not mentioned.
    const QList<Card> cards = folderSearchResultCards(found({ilse, family}), {ilse.path}, std::nullopt);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first().title, QStringLiteral("Gefunden: der Ordner von Bertold und Ilse"));
    EXPECT_EQ(cards.first().folder, family.path);
}

TEST(FolderSearchPanelContent, DataElsewhere)
{
    const QString here = QStringLiteral("iCloud Drive › Talvo-Mine");
    // The cards keep the order of the given folders: the general-place card first, then the card
    // for the other folder. The here string is quoted in both texts.
    const QList<Card> cards = dataElsewhereCards({onDesktop, family}, here);
    ASSERT_EQ(cards.size(), 2);

    const Card &general = cards.at(0);
    EXPECT_EQ(general.tone, Card::Tone::orange);
    EXPECT_EQ(general.title, QStringLiteral("Die Daten liegen direkt auf dem Schreibtisch"));
    EXPECT_EQ(general.text,
              QStringLiteral("In „iCloud Drive › Talvo-Mine“ ist noch nichts angekommen. Die Talvo-App von Jose legt "
                             "ihre Ordner direkt auf den Schreibtisch. Stelle auf dem iPhone unter „Cloud-Abgleich“ "
                             "diesen Ordner ein: „iCloud Drive › Talvo-Mine“. Die Anleitung dort sagt dir, was du "
                             "verschieben musst."));
    EXPECT_EQ(general.button, QStringLiteral("Neu suchen"));
    // Here the general card's action is searchAfresh, whereas the general card among search
    // results uses searchAgain.
    EXPECT_EQ(general.action, Card::Action::searchAfresh);

    const Card &other = cards.at(1);
    EXPECT_EQ(other.tone, Card::Tone::orange);
    EXPECT_EQ(other.title, QStringLiteral("Die Daten liegen in einem anderen Ordner"));
    EXPECT_EQ(other.text,
              QStringLiteral("In „iCloud Drive › Talvo-Mine“ ist noch nichts von einem Telefon angekommen. Die "
                             "Talvo-App von Bertold und Ilse schreibt in „iCloud Drive › Familie“."));
    EXPECT_EQ(other.button, QStringLiteral("Zum Ordner von Bertold und Ilse wechseln"));
    EXPECT_TRUE(other.prominent);
    EXPECT_EQ(other.action, Card::Action::use);
    EXPECT_EQ(other.folder, family.path);
}

// These texts are static members, so they are checked without building any content.
TEST(FolderSearchPanelContent, UnsureLineTexts)
{
    EXPECT_EQ(FolderSearchPanelContent::unsureText, QStringLiteral("Nicht sicher, ob das der richtige Ordner ist?"));
    EXPECT_EQ(FolderSearchPanelContent::unsureButton, QStringLiteral("Ordner automatisch suchen"));
}
