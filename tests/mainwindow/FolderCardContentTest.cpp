/*
 * Checks the pure helpers behind the Mac-folder card. It covers the path row's visibility, text
 * and tooltip, and the warning and button title when saved folders point into a subfolder. It also
 * covers the folder the search panel starts from, whether the current folder counts as empty, and
 * which action the other-profile button takes for a given profile count.
 */
#include "mainwindow/FolderCardContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(FolderCardContent, PathRowFaces)
{
    const std::optional<QString> none;
    // Angle brackets in the path test that the face carries the path and display name through as
    // given, with no escaping.
    const std::optional<QString> folder = QStringLiteral("/Users/ilse/Talvo <Ilse>");
    struct Case {
        const char *name;
        std::optional<QString> folder;
        bool looksShared;
        FolderPathFace face;
    };
    // Without a folder, the face has no path and an empty tooltip. With one, the display name is
    // shown, with two spaces and "(nicht geteilt)" appended when the folder does not look shared.
    // The full path goes in the third field.
    const Case cases[] = {
        {"no folder", none, false,
         {false,
          QStringLiteral("Noch nicht festgelegt – ohne Mac-Ordner müssen Import-Datei und Export-Ziel jedes Mal von "
                         "Hand gewählt werden."),
          QString()}},
        {"shared", folder, true, {true, QStringLiteral("iCloud Drive › Talvo <Ilse>"), *folder}},
        {"not shared", folder, false, {true, QStringLiteral("iCloud Drive › Talvo <Ilse>  (nicht geteilt)"), *folder}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folderPathFace(c.folder, QStringLiteral("iCloud Drive › Talvo <Ilse>"), c.looksShared), c.face);
    }
}

TEST(FolderCardContent, SubfolderWarning)
{
    const SubfolderEntry ilse{QStringLiteral("/m/Talvo/TelefonAustausch/Ilse"), QStringLiteral("/m/Talvo"),
                              QStringLiteral("TelefonAustausch/Ilse")};
    const SubfolderEntry models{QStringLiteral("/m/Other/WhisperModelle"), QStringLiteral("/m/Other"),
                                QStringLiteral("WhisperModelle")};
    // One entry gives the singular sentence quoting its relative path. Two entries switch to the
    // plural sentence listing each relative path.
    EXPECT_EQ(subfolderWarningText({ilse}),
              QStringLiteral("Der Mac-Ordner zeigt auf einen Unterordner („TelefonAustausch/Ilse“). Fertige Modelle "
                             "würden dort landen, wo das iPhone sie nicht findet."));
    EXPECT_EQ(subfolderWarningText({ilse, models}),
              QStringLiteral("Mehrere gespeicherte Ordner zeigen auf Unterordner („TelefonAustausch/Ilse“, "
                             "„WhisperModelle“). Fertige Modelle würden dort landen, wo das iPhone sie nicht findet."));
    // The title takes the last component of the first entry's root, "/m/Talvo" giving "Talvo",
    // even though the second entry has another root.
    EXPECT_EQ(useRootButtonTitle({ilse, models}), QStringLiteral("„Talvo“ verwenden"));
}

TEST(FolderCardContent, PanelFolderEmptinessAndOtherProfile)
{
    const std::optional<QString> folder = QStringLiteral("/m/Talvo");
    // With the flag false the panel starts at the folder, and with it true it starts at no folder.
    EXPECT_EQ(searchPanelCurrent(false, folder), folder);
    EXPECT_EQ(searchPanelCurrent(true, folder), std::nullopt);
    // Without a folder nothing counts as empty. A folder counts as empty only when the second
    // argument is false.
    EXPECT_FALSE(currentFolderIsEmpty(std::nullopt, false));
    EXPECT_TRUE(currentFolderIsEmpty(folder, false));
    EXPECT_FALSE(currentFolderIsEmpty(folder, true));
    // Zero or one profile both lead to adding a profile. From two profiles on, a picker is
    // offered.
    EXPECT_EQ(otherProfileAction(0), OtherProfile::addProfile);
    EXPECT_EQ(otherProfileAction(1), OtherProfile::addProfile);
    EXPECT_EQ(otherProfileAction(2), OtherProfile::peoplePicker);
    EXPECT_EQ(folderCardInfoItems().size(), 3);
}
