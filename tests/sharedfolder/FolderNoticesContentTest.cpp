/*
 * Checks the pure functions that build the texts and button choices for folder notice cards: the
 * move-note card, arrival cards of each kind, the new-person card with its warning about others in
 * the folder, the folder-picker request for a new person, the outcome of a picked folder, and the
 * last-seen phrasing. Each test builds its inputs directly and compares the returned content
 * structs and their static labels, so no widgets or event loop are involved. Only the
 * picker-request test needs a real temporary folder, because where the picker starts depends on
 * whether the proposed folder exists.
 */
#include "sharedfolder/views/FolderNoticesContent.h"

#include "TestSupport.h"

#include <QDir>

using namespace Halvora;

namespace {

// Builds an arrival note with a fixed id, device code and text, so the cases below differ only in
// the kind and the optional folder that the card logic reacts to.
ArrivalNote note(ArrivalNote::Kind kind, std::optional<QString> folder = std::nullopt)
{
    return {QStringLiteral("new-EF56"), kind, QStringLiteral("EF56"), QStringLiteral("Neues Gerät für Ilse"),
            std::move(folder)};
}

// QDateTime from a date and a time alone is in local time, which is what lastSeenText compares
// against the local "now" below.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

TEST(FolderNoticesContent, MoveNoteCard)
{
    // The card text must equal MoveNote::noticeText for the same content, so the card adds no
    // wording of its own; symbol, button and caption are static and the same for every move note.
    const MoveNote::Content moved{{QStringLiteral("Bertold"), QStringLiteral("Mac")}, QStringLiteral("iCloud Drive › Neu")};
    EXPECT_EQ(moveNoteCardContent(moved).text, MoveNote::noticeText(moved));
    EXPECT_EQ(MoveNoteCardContent::symbol, QStringLiteral("arrow.right.doc.on.clipboard"));
    EXPECT_EQ(MoveNoteCardContent::button, QStringLiteral("Dorthin folgen"));
    EXPECT_EQ(MoveNoteCardContent::caption,
              QStringLiteral("Der Mac wechselt nur den Ordner und kopiert nichts. Der Inhalt sollte dort schon liegen."));
}

TEST(FolderNoticesContent, ArrivalCardButtonsPerKind)
{
    using Kind = ArrivalNote::Kind;
    const QString there = QStringLiteral("/nowhere/Talvo-Ilse");
    // Each case fixes the expected symbol, whether the button for another person appears, and
    // which folder the switch button offers; refusal must stay empty because no reason is passed.
    const struct {
        const char *name;
        ArrivalNote note;
        QString symbol;
        bool otherPerson;
        std::optional<QString> switchFolder;
    } cases[] = {
        {"new device", note(Kind::newDevice), QStringLiteral("ipad.and.iphone"), true, std::nullopt},
        {"new device never switches", note(Kind::newDevice, there), QStringLiteral("ipad.and.iphone"), true,
         std::nullopt},
        {"elsewhere with a folder", note(Kind::elsewhere, there), QStringLiteral("tray.and.arrow.down"), false, there},
        {"elsewhere without a folder: only OK", note(Kind::elsewhere), QStringLiteral("tray.and.arrow.down"), false,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second case gives a new-device note a folder and still expects no switch folder, so
        // a switch is offered only for the elsewhere kind and only when that note carries a
        // folder.
        const ArrivalCardContent content = arrivalCardContent(c.note);
        EXPECT_EQ(content.text, c.note.text);
        EXPECT_EQ(content.symbol, c.symbol);
        EXPECT_EQ(content.showsOtherPerson, c.otherPerson);
        EXPECT_EQ(content.switchFolder, c.switchFolder);
        EXPECT_FALSE(content.refusal);
    }
    // The labels are static members shared by all arrival cards, so they are checked once outside
    // the loop.
    EXPECT_EQ(ArrivalCardContent::otherPersonButton, QStringLiteral("Ist jemand anderes …"));
    EXPECT_EQ(ArrivalCardContent::switchButton, QStringLiteral("Dorthin wechseln"));
    EXPECT_EQ(ArrivalCardContent::okButton, QStringLiteral("OK"));
}

TEST(FolderNoticesContent, ARefusedSwitchIsShownOnItsCard)
{
    const QString reason = QStringLiteral("„Familie“ sieht wie ein Ordner zum Teilen aus …");
    // With a refusal reason as second argument, the card keeps its switch folder and carries the
    // reason as well, so it can show why the switch was refused without losing the target.
    const ArrivalCardContent content =
        arrivalCardContent(note(ArrivalNote::Kind::elsewhere, QStringLiteral("/nowhere/Familie")), reason);
    EXPECT_EQ(content.refusal, reason);
    EXPECT_EQ(content.switchFolder, QStringLiteral("/nowhere/Familie"));
}

TEST(FolderNoticesContent, NewPersonCardWarnsAboutOthersInTheFolder)
{
    const NewPerson jose{QStringLiteral("EF56"), QStringLiteral("Jose"), 2};
    const struct {
        const char *name;
        QStringList others;
        std::optional<QString> warning;
        QString button;
    } cases[] = {
        {"nobody else", {}, std::nullopt, QStringLiteral("Speichern")},
        {"one other", {QStringLiteral("Bertold")},
         QStringLiteral("In diesem Ordner arbeitet schon Bertold. Damit niemand die Aufnahmen des anderen lesen kann, "
                        "braucht jede Person einen eigenen Ordner. Lege einen neuen Ordner an und wähle ihn."),
         QStringLiteral("Anderen Ordner wählen …")},
        {"two others", {QStringLiteral("Bertold"), QStringLiteral("Ilse")},
         QStringLiteral("In diesem Ordner arbeiten schon Bertold und Ilse. Damit niemand die Aufnahmen des anderen "
                        "lesen kann, braucht jede Person einen eigenen Ordner. Lege einen neuen Ordner an und wähle "
                        "ihn."),
         QStringLiteral("Anderen Ordner wählen …")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The warning names the others, joined with "und" when there are two, and its presence
        // changes the main button from saving to picking another folder.
        const NewPersonCardContent content =
            newPersonCardContent(jose, QStringLiteral("Dokumente › Talvo › Jose"), c.others);
        EXPECT_EQ(content.title, QStringLiteral("Neue Person: Jose"));
        EXPECT_EQ(content.question, QStringLiteral("Wo sollen die Daten und Modelle von Jose liegen?"));
        EXPECT_EQ(content.folderText, QStringLiteral("Dokumente › Talvo › Jose"));
        EXPECT_EQ(content.warning, c.warning);
        EXPECT_EQ(content.button, c.button);
        // buttonPicksFolder must mirror whether a warning exists: with anyone else already in the
        // folder, the button leads to choosing a different folder.
        EXPECT_EQ(content.buttonPicksFolder, c.warning.has_value());
    }
    EXPECT_EQ(NewPersonCardContent::changeButton, QStringLiteral("Ändern …"));
}

// Uses a temporary directory because newPersonFolderRequest looks at the disk to decide where the
// picker opens.
class NewPersonFolderRequestTest : public HalvoraTest::TempDirTest {};

TEST_F(NewPersonFolderRequestTest, StartsInTheProposalOrItsParent)
{
    const QString proposed = path(QStringLiteral("Documents/Talvo/Jose"));
    FolderRequest request = newPersonFolderRequest(QStringLiteral("Jose"), proposed);
    EXPECT_EQ(request.message, QStringLiteral("Ordner für Jose: Dorthin kommen die Daten und das fertige Modell."));
    EXPECT_EQ(request.prompt, QStringLiteral("Ordner wählen"));
    EXPECT_TRUE(request.canCreateFolders);
    // While the proposed folder does not exist yet, the picker starts in its parent.
    EXPECT_EQ(request.startFolder, path(QStringLiteral("Documents/Talvo")));

    // Once the folder exists, the picker starts in it; the trailing slash on the input checks that
    // the start folder comes back without it.
    ASSERT_TRUE(QDir().mkpath(proposed));
    request = newPersonFolderRequest(QStringLiteral("Jose"), proposed + QLatin1Char('/'));
    EXPECT_EQ(request.startFolder, proposed);
}

TEST(FolderNoticesContent, PickedFolderForANewPerson)
{
    // Three outcomes of a pick: a plain folder is kept as picked, a pick below a known Mac folder
    // is replaced by that folder, and a sharing-folder warning yields an alert with a fixed title
    // and the warning as body, with no folder at all.
    const QString picked = QStringLiteral("/nowhere/Talvo/TelefonAustausch/Jose");
    const QString warning = QStringLiteral("„Familie“ sieht wie ein Ordner zum Teilen aus …");
    const struct {
        const char *name;
        std::optional<QString> warning;
        std::optional<QString> macFolder;
        NewPersonFolderPick expected;
    } cases[] = {
        {"plain folder", std::nullopt, std::nullopt, {std::nullopt, picked}},
        {"below a Mac-Ordner", std::nullopt, QStringLiteral("/nowhere/Talvo"),
         {std::nullopt, QStringLiteral("/nowhere/Talvo")}},
        {"sharing folder", warning, std::nullopt,
         {AlertText{QStringLiteral("Das ist nicht der Mac-Ordner"), warning}, std::nullopt}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(newPersonFolderPick(picked, c.warning, c.macFolder), c.expected);
    }
}

TEST(FolderNoticesContent, LastSeenText)
{
    // "Now" is midday; the cases cover never, the same day, the previous day just before midnight,
    // an earlier year and a week back, where the last two share the day.month. form without a
    // year.
    const QDateTime now = local(2025, 6, 10, 12, 0);
    const struct {
        const char *name;
        std::optional<QDateTime> date;
        const char *expected;
    } cases[] = {
        {"never", std::nullopt, "noch nie"},
        {"today", local(2025, 6, 10, 9, 5), "heute 09:05"},
        {"yesterday", local(2025, 6, 9, 23, 59), "gestern 23:59"},
        {"another year", local(2023, 5, 3, 14, 5), "03.05. 14:05"},
        {"a week ago", local(2025, 6, 3, 7, 30), "03.06. 07:30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected texts are char literals, so they are read as UTF-8 before being compared
        // with the returned QString.
        EXPECT_EQ(lastSeenText(c.date, now), QString::fromUtf8(c.expected));
    }
}
