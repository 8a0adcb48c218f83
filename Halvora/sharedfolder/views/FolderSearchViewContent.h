#pragma once

#include "sharedfolder/FolderSearch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// What the folder-search views show, decided without any widget.

// A found folder's persons for the texts: "Bertold und Ilse".
QString folderNames(const PhoneFolder &folder);

struct FolderSearchButtonsContent {
    static const QString searchButton;     // "Ordner automatisch suchen"
    static const QString chooseSelfButton; // "Ordner selbst wählen …"

    bool searchEnabled = true;
    // Only where the system asks before a cloud folder is read.
    std::optional<QString> hint;

    friend bool operator==(const FolderSearchButtonsContent &, const FolderSearchButtonsContent &) = default;
};

FolderSearchButtonsContent folderSearchButtonsContent(const FolderSearch::Phase &phase);

// One result card of the panel, its parts in the order they are shown.
struct FolderSearchCard {
    enum class Tone { green, orange, secondary };
    // What the card's button does.
    enum class Action {
        none,
        use,           // hand `folder` to the caller
        searchAgain,   // a new search with the panel's known folders
        searchAfresh,  // a new search that knows no folder
    };
    struct Row {
        QString folder;
        QString text; // names – readable path
        bool chosen = false;

        friend bool operator==(const Row &, const Row &) = default;
    };

    Tone tone = Tone::secondary;
    std::optional<QString> title;  // semibold
    std::optional<QString> detail; // secondary colour
    std::optional<QString> text;
    QList<Row> rows;
    std::optional<QString> footnote; // secondary colour
    std::optional<QString> button;
    bool prominent = false;
    Action action = Action::none;
    std::optional<QString> folder; // for Action::use; absent leaves the button without effect

    friend bool operator==(const FolderSearchCard &, const FolderSearchCard &) = default;
};

struct FolderSearchPanelInput {
    FolderSearch::Phase phase;
    std::optional<QString> current;
    bool currentIsEmpty = false;
    bool showsUnsureLine = false;
    QStringList known;
    // The path of the row picked in a list of several finds.
    std::optional<QString> selection;
    // FolderSearch::otherFolders(current) and the readable path of `current`; only read
    // while `current` is empty.
    QList<PhoneFolder> others;
    QString here;
};

struct FolderSearchPanelContent {
    enum class Mode { nothing, searching, results, elsewhere, unsureLine };

    static const QString unsureText;   // "Nicht sicher, ob das der richtige Ordner ist?"
    static const QString unsureButton; // "Ordner automatisch suchen"

    Mode mode = Mode::nothing;
    QString progressText; // "Suche in iCloud Drive …"
    QList<FolderSearchCard> cards;

    friend bool operator==(const FolderSearchPanelContent &, const FolderSearchPanelContent &) = default;
};

FolderSearchPanelContent folderSearchPanelContent(const FolderSearchPanelInput &input);

// The result cards of a finished search when no folder is in use yet.
QList<FolderSearchCard> folderSearchResultCards(const FolderSearch::Result &result, const QStringList &known,
                                                const std::optional<QString> &selection);
// The cards for phone data that lie elsewhere than the empty folder `here`.
QList<FolderSearchCard> dataElsewhereCards(const QList<PhoneFolder> &others, const QString &here);

struct AddProfileSheetContent {
    static const QString title;        // "Profil hinzufügen"
    static const QString question;     // "Soll der Ordner … automatisch gefunden werden?"
    static const QString cancelButton; // "Abbrechen"
};

} // namespace Halvora
