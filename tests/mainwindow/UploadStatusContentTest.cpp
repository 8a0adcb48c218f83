/*
 * Tests the texts and rows shown once a model is finished. It covers the path the model gets when
 * placed, the save-elsewhere label, and the upload status face for each upload state, network and
 * speed. It also covers which placement rows show for a given set of facts.
 */
#include "mainwindow/ResultPlacementContent.h"
#include "mainwindow/UploadStatusContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(UploadStatusContent, PlacedModelPathMakesThePersonAFolderName)
{
    struct Case {
        std::optional<QString> model;
        const char *path;
    };
    // The folder is the part before the version suffix with spaces turned into hyphens, while the
    // last part keeps the model name as it is. No model gives an empty path.
    const Case cases[] = {
        {QStringLiteral("Bertold-V5"), "WhisperModelle/Bertold/Bertold-V5"},
        {QStringLiteral("Anna Lena-V2"), "WhisperModelle/Anna-Lena/Anna Lena-V2"},
        // Nothing of the person part is left: the folder is "Modell".
        {QStringLiteral("…!-V3"), "WhisperModelle/Modell/…!-V3"},
        // A name without a version is its own person part.
        {QStringLiteral("Ilse"), "WhisperModelle/Ilse/Ilse"},
        {std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(placedModelPath(c.model), QString::fromUtf8(c.path));
    }
    // The path is quoted even when it is empty.
    EXPECT_EQ(saveElsewherePathLabel(QString()), QStringLiteral("Woanders speichern unter … (als \"\")"));
    EXPECT_EQ(saveElsewherePathLabel(QStringLiteral("WhisperModelle/Bertold/Bertold-V5")),
              QStringLiteral("Woanders speichern unter … (als \"WhisperModelle/Bertold/Bertold-V5\")"));
}

TEST(UploadStatusContent, LinesByStateNetworkAndSpeed)
{
    using K = ModelUploadState::Kind;
    const UploadNote slow{UploadStatusTexts::slow, NoteTone::secondary};
    const UploadNote offline{UploadStatusTexts::offline, NoteTone::orange};
    const UploadNote waitNote{UploadStatusTexts::uploadingNote, NoteTone::secondary};
    struct Case {
        const char *name;
        ModelUploadState state;
        bool slow;
        bool online;
        UploadStatusFace face;
    };
    const QString uploadingTitle = QStringLiteral("Wird in iCloud hochgeladen … (12 von 150 MB)");
    const QString problem = QStringLiteral("iCloud meldet gerade ein Problem: Zeitüberschreitung %1");
    // The uploading title gives the megabytes done and in total. While uploading, the notes come
    // as slow, then offline in orange, then the waiting note, and the last flag is false. A
    // failure sets that flag and ignores the slow flag. An uploaded model ignores both flags and
    // shows only its note.
    const Case cases[] = {
        {"uploading", ModelUploadState::uploading(12, 150), false, true, {K::uploading, uploadingTitle, {waitNote}, false}},
        // Slow and offline at once: slow first, then the orange offline line.
        {"uploading slow offline", ModelUploadState::uploading(12, 150), true, false,
         {K::uploading, uploadingTitle, {slow, offline, waitNote}, false}},
        {"uploading offline", ModelUploadState::uploading(12, 150), false, false,
         {K::uploading, uploadingTitle, {offline, waitNote}, false}},
        // iCloud's text is shown as it came, markers and all.
        {"failed online", ModelUploadState::failed(QStringLiteral("Zeitüberschreitung %1")), true, true,
         {K::failed, problem, {{UploadStatusTexts::failedNote, NoteTone::secondary}}, true}},
        // Offline, the offline sentence replaces the long one; the re-check stays.
        {"failed offline", ModelUploadState::failed(QStringLiteral("Zeitüberschreitung %1")), false, false,
         {K::failed, problem, {{UploadStatusTexts::offline, NoteTone::secondary}}, true}},
        {"uploaded", ModelUploadState::uploaded(), true, false,
         {K::uploaded, QStringLiteral("In iCloud hochgeladen"), {{UploadStatusTexts::uploadedNote, NoteTone::secondary}},
          false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uploadStatusFace(c.state, c.slow, c.online), c.face);
    }
}

TEST(ResultPlacementContent, RowsOfTheTypicalFaces)
{
    using S = PlacementStep;
    struct Case {
        const char *name;
        PlacementFacts facts;
        PlacementRows rows;
    };
    // facts: exported, backup, upload state, finished folder, target folder, save error
    // rows: placed, backup, step, finder, save elsewhere, error
    const Case cases[] = {
        {"placed, upload watched", {true, true, true, true, true, false}, {true, true, S::uploadStatus, false, false, false}},
        {"placed, not in iCloud", {true, false, false, true, true, false},
         {true, false, S::phoneTakesOver, false, false, false}},
        {"not placed, phone has a folder", {false, true, false, true, true, false},
         {false, true, S::placeButton, true, true, false}},
        {"not placed, no folder", {false, false, false, true, false, false}, {false, false, S::none, true, true, false}},
        {"placement failed", {false, false, false, true, true, true}, {false, false, S::placeButton, true, true, true}},
        // Placed, but the trained phones lost their folder: save elsewhere, no Finder.
        {"placed, folder gone", {true, false, true, true, false, false},
         {true, false, S::uploadStatus, false, true, false}},
        {"no finished folder", {false, false, false, false, true, false},
         {false, false, S::placeButton, false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placementRows(c.facts), c.rows);
    }
    // The folder text and the model name are put in as given.
    EXPECT_EQ(placedInFolderText(QStringLiteral("–"), QStringLiteral("Ilse-V4")),
              QStringLiteral("Im Ordner – abgelegt als Ilse-V4"));
}
