/*
 * Exercises ModelPlacement::place, which copies a trained model folder into a Mac folder at
 * WhisperModelle/<person>/<name>, and placeInBackground. Each test writes a model under
 * work/Ilse-V3/coreml, calls place with a model name and a target, then checks the returned
 * Outcome (placed() with placedFolder, or an error with code and description) along with the
 * resulting folder tree and the Trash. Refusals must come before anything is created. A replaced
 * model goes to the Trash with a restore path pointing at its visible place, and leftovers of
 * earlier attempts are cleared on the way.
 */
#include "pipeline/ModelPlacement.h"

#include "PlacingTestSupport.h"

#include <QDir>
#include <QFile>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

class ModelPlacementTest : public PipelineFolderTest {
protected:
    QString mac() const { return path(QStringLiteral("Mac")); }
    QString model() const { return path(QStringLiteral("work/Ilse-V3/coreml")); }
    QString personFolder(const QString &name) const { return mac() + QStringLiteral("/WhisperModelle/") + name; }
    // Sorted and including hidden entries, so comparisons do not depend on directory order and
    // leftovers show up.
    QStringList entries(const QString &folder) const
    {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

TEST_F(ModelPlacementTest, AnIncompleteModelIsRefusedWithTheMissingNamesInOrder)
{
    writeModel(model());
    // The expected text names tokenizer.json before config.json, the reverse of both the removal
    // order and alphabetical order.
    QFile::remove(model() + QStringLiteral("/config.json"));
    QFile::remove(model() + QStringLiteral("/tokenizer.json"));

    const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), mac());

    ASSERT_FALSE(outcome.placed());
    // Code 1 marks an incomplete model.
    EXPECT_EQ(outcome.error->code, 1);
    EXPECT_EQ(outcome.error->description,
              QStringLiteral("Das Modell ist unvollständig (es fehlt: tokenizer.json, config.json) und wird nicht "
                             "abgelegt. Bitte neu trainieren."));
    // The Mac folder is not even created.
    EXPECT_FALSE(QFileInfo::exists(mac()));
}

TEST_F(ModelPlacementTest, AFolderInsideAMacFolderIsRefusedWithoutCreatingAnything)
{
    writeModel(model());
    QDir().mkpath(personFolder(QStringLiteral("Ilse")));
    // Each target lies inside the Mac folder, paired with the part the message quotes; the Mac
    // folder is named by its last component.
    const QList<std::pair<QString, QString>> cases{
        {mac() + QStringLiteral("/WhisperModelle"), QStringLiteral("WhisperModelle")},
        {personFolder(QStringLiteral("Ilse")), QStringLiteral("WhisperModelle/Ilse")},
    };
    for (const auto &[target, inner] : cases) {
        SCOPED_TRACE(target.toStdString());
        const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), target);
        ASSERT_FALSE(outcome.placed());
        EXPECT_EQ(outcome.error->code, 2);
        EXPECT_EQ(outcome.error->description,
                  QStringLiteral("Nicht abgelegt: Der Zielordner „%1“ liegt innerhalb des Mac-Ordners. Bitte den "
                                 "Mac-Ordner „Mac“ wählen und erneut ablegen.")
                      .arg(inner));
    }
    // Neither attempt created an Ilse-V3 or anything else.
    EXPECT_EQ(entries(mac() + QStringLiteral("/WhisperModelle")), QStringList{QStringLiteral("Ilse")});
    EXPECT_TRUE(entries(personFolder(QStringLiteral("Ilse"))).isEmpty());
}

TEST_F(ModelPlacementTest, PlacesACopyUnderThePersonAndReplacesAnOlderOneViaTheTrash)
{
    writeModel(model(), "neu");
    writeModel(personFolder(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V3"), "alt");
    // A leftover of an interrupted attempt.
    writeFile(personFolder(QStringLiteral("Ilse")) + QStringLiteral("/.Ilse-V3.wird-abgelegt/halb"), "halb");

    const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), mac());

    ASSERT_TRUE(outcome.placed()) << outcome.error->description.toStdString();
    EXPECT_EQ(outcome.placedFolder, personFolder(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V3"));
    EXPECT_EQ(treeOf(outcome.placedFolder), treeOf(model()));
    EXPECT_EQ(entries(personFolder(QStringLiteral("Ilse"))), QStringList{QStringLiteral("Ilse-V3")});
    EXPECT_EQ(trashedNames(), QStringList{QStringLiteral("Ilse-V3")});
    // The trashed entry is the old model: the shared config.json plus the old weights.
    EXPECT_EQ(readFile(trashFolder() + QStringLiteral("/files/Ilse-V3/config.json")), QByteArray("{\"d_model\": 512}"));
    EXPECT_EQ(readFile(trashFolder() + QStringLiteral("/files/Ilse-V3/AudioEncoder.mlmodelc/weights.bin")), "alt");
    // A restore puts it where the person had it, not into the hidden folder it was set aside in.
    EXPECT_EQ(trashedFrom(QStringLiteral("Ilse-V3")), outcome.placedFolder);
}

TEST_F(ModelPlacementTest, LeftoversOfEarlierAttemptsOfAnyNameGoAndThePhonesHiddenItemsStay)
{
    writeModel(model(), "neu");
    // A placing of V1 was killed mid-copy; V2 and now V3 come later.
    writeFile(personFolder(QStringLiteral("Ilse")) + QStringLiteral("/.Ilse-V1.wird-abgelegt/AudioEncoder.mlmodelc/x"), "halb");
    writeModel(personFolder(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V2"), "zwei");
    // A hidden item of the phone's, which must survive clearing.
    writeFile(personFolder(QStringLiteral("Ilse")) + QStringLiteral("/.Talvo-Ilse-AB12.geraet.icloud"), "telefon");

    const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), mac());

    ASSERT_TRUE(outcome.placed()) << outcome.error->description.toStdString();
    EXPECT_EQ(entries(personFolder(QStringLiteral("Ilse"))),
              (QStringList{".Talvo-Ilse-AB12.geraet.icloud", "Ilse-V2", "Ilse-V3"}));
}

TEST_F(ModelPlacementTest, ANameWithABlankIsPlaced)
{
    writeModel(model(), "neu");

    const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), QStringLiteral("Bertold Neu-V3"), mac());

    ASSERT_TRUE(outcome.placed()) << outcome.error->description.toStdString();
    // The person folder gets a hyphen in place of the blank, while the model folder keeps the name
    // as given.
    EXPECT_EQ(outcome.placedFolder, personFolder(QStringLiteral("Bertold-Neu")) + QStringLiteral("/Bertold Neu-V3"));
}

TEST_F(ModelPlacementTest, ThePersonIsTheNamePartOrTheWholeNameAndFoldersAreReusedIgnoringCase)
{
    writeModel(model());
    QDir().mkpath(personFolder(QStringLiteral("ilse")));
    // Ilse_v4 yields the person Ilse and reuses the existing lower-case ilse folder; Probe has no
    // version, so the whole name is the person.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("Ilse_v4"), personFolder(QStringLiteral("ilse")) + QStringLiteral("/Ilse_v4")},
        {QStringLiteral("Probe"), personFolder(QStringLiteral("Probe")) + QStringLiteral("/Probe")},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), name, mac());
        ASSERT_TRUE(outcome.placed());
        EXPECT_EQ(outcome.placedFolder, expected);
    }
}

TEST_F(ModelPlacementTest, NamesThatWouldLeadElsewhereAreRefused)
{
    writeModel(model());
    // maxNameBytes - 2 letters plus the three of -V3 make maxNameBytes + 1 bytes, one over the
    // limit.
    const QString tooLong = QString(ModelFolders::maxNameBytes - 2, QLatin1Char('I')) + QStringLiteral("-V3");
    // Parent escape, a bare .., a slash, an embedded NUL, an empty name and one that is too long;
    // each is refused with code 0 before anything exists.
    for (const QString &name : {QStringLiteral("../Ilse-V3"), QStringLiteral(".."), QStringLiteral("Ilse/V3"),
                                QStringLiteral("Ilse") + QChar(0) + QStringLiteral("-V3"), QString(), tooLong}) {
        SCOPED_TRACE(name.toStdString());
        const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), name, mac());
        ASSERT_FALSE(outcome.placed());
        EXPECT_EQ(outcome.error->code, 0);
        EXPECT_TRUE(outcome.error->description.startsWith(QStringLiteral("Nicht abgelegt: Der Name „")));
    }
    EXPECT_FALSE(QFileInfo::exists(mac()));
}

TEST_F(ModelPlacementTest, ALinkOutOfTheMacFolderOnTheWayIsNotPlacedAndNothingIsWrittenBehindIt)
{
    writeModel(model(), "neu");
    const QString outside = path(QStringLiteral("draussen"));
    // What a model behind the link would replace, with a leftover a placing would clear.
    writeModel(outside + QStringLiteral("/Ilse/Ilse-V3"), "alt");
    writeFile(outside + QStringLiteral("/Ilse/.Ilse-V1.wird-abgelegt/x"), "halb");
    const auto before = treeOf(outside);
    QDir().mkpath(mac());
    // WhisperModelle is a link out of the Mac folder, both for an existing person and for a new
    // one.
    ASSERT_TRUE(QFile::link(outside, mac() + QStringLiteral("/WhisperModelle")));

    for (const QString &name : {QStringLiteral("Ilse-V3"), QStringLiteral("Otto-V1")}) {
        SCOPED_TRACE(name.toStdString());
        const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), name, mac());
        ASSERT_FALSE(outcome.placed());
        EXPECT_EQ(outcome.error->code, 0);
        // The message names the person folder as seen through the link.
        EXPECT_EQ(outcome.error->description,
                  QStringLiteral("Ein Teil von „%1“ ist kein Ordner.")
                      .arg(personFolder(ModelFolders::splitNameVersion(name)->name)));
    }
    // Nothing behind the link changed, and the link was not replaced.
    EXPECT_EQ(treeOf(outside), before);
    EXPECT_EQ(entries(mac()), QStringList{QStringLiteral("WhisperModelle")});
    EXPECT_TRUE(trashedNames().isEmpty());

    // The Mac folder itself may be reached through a link.
    QFile::remove(mac() + QStringLiteral("/WhisperModelle"));
    // A link to the Mac folder itself is accepted as the target.
    ASSERT_TRUE(QFile::link(mac(), path(QStringLiteral("Verweis"))));
    const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), path(QStringLiteral("Verweis")));
    ASSERT_TRUE(outcome.placed()) << outcome.error->description.toStdString();
    EXPECT_EQ(treeOf(personFolder(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V3")), treeOf(model()));
}

TEST_F(ModelPlacementTest, PlacingInTheBackgroundGivesTheSameResult)
{
    writeModel(model(), "neu");
    // await waits for the background result so it can be checked like a direct call.
    const ModelPlacement::Outcome outcome =
        await(ModelPlacement::placeInBackground(model(), QStringLiteral("Ilse-V3"), mac()));
    ASSERT_TRUE(outcome.placed());
    EXPECT_EQ(treeOf(outcome.placedFolder), treeOf(model()));
}

} // namespace
