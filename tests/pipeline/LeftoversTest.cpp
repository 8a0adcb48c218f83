#include "pipeline/Leftovers.h"

#include "PlacingTestSupport.h"

#include <QDir>
#include <QFile>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

class LeftoversTest : public PipelineFolderTest {
protected:
    QString folder() const { return path(QStringLiteral("Sicherung/Ilse")); }
    QString at(const QString &relative) const { return folder() + QLatin1Char('/') + relative; }
};

TEST_F(LeftoversTest, HalfCopiesOfAnyNameGoAndEverythingElseStays)
{
    writeFile(at(QStringLiteral(".Ilse-V1.wird-abgelegt/AudioEncoder.mlmodelc/weights.bin")), "halb");
    writeFile(at(QStringLiteral(".Ilse Mai-V7.wird-gesichert/config.json")), "halb");
    writeFile(at(QStringLiteral(".NeueSaetze-Ilse-V2.json.wird-verschoben")), "halb");
    // The phone's and the cloud's own hidden items, and names that only look alike.
    writeFile(at(QStringLiteral(".Talvo-Ilse-AB12.mireldb.icloud")), "telefon");
    writeFile(at(QStringLiteral(".DS_Store")), "system");
    writeFile(at(QStringLiteral("Ilse-V1.wird-abgelegt")), "sichtbar");
    writeFile(at(QStringLiteral(".wird-abgelegt")), "ohne Namen");
    writeModel(at(QStringLiteral("Ilse-V3")), "fertig");
    const auto kept = treeOf(folder());

    Leftovers::clear(folder());

    auto expected = kept;
    for (auto it = expected.begin(); it != expected.end();)
        it = it.key().contains(QStringLiteral(".wird-abgelegt/")) || it.key().startsWith(QStringLiteral(".Ilse"))
                || it.key().startsWith(QStringLiteral(".NeueSaetze"))
            ? expected.erase(it)
            : std::next(it);
    EXPECT_EQ(treeOf(folder()), expected);
    EXPECT_TRUE(trashedNames().isEmpty());
}

TEST_F(LeftoversTest, AnOlderModelSetAsideReturnsWhenItsNameIsFreeAndGoesToTheTrashOtherwise)
{
    // A placing was killed after setting Ilse-V1 aside and before the new copy went in.
    writeModel(at(QStringLiteral(".Ilse-V1.wird-ersetzt/Ilse-V1")), "alt-eins");
    // One was killed after the new copy of Ilse-V2 was in place.
    writeModel(at(QStringLiteral(".Ilse-V2.wird-ersetzt/Ilse-V2")), "alt-zwei");
    writeModel(at(QStringLiteral("Ilse-V2")), "neu-zwei");
    // A backup keeps its older copy as the aside folder itself.
    writeModel(at(QStringLiteral(".Ilse-V3.wird-ersetzt")), "alt-drei");

    Leftovers::clear(folder());

    EXPECT_EQ(readFile(at(QStringLiteral("Ilse-V1/AudioEncoder.mlmodelc/weights.bin"))), "alt-eins");
    EXPECT_EQ(readFile(at(QStringLiteral("Ilse-V2/AudioEncoder.mlmodelc/weights.bin"))), "neu-zwei");
    EXPECT_EQ(readFile(at(QStringLiteral("Ilse-V3/AudioEncoder.mlmodelc/weights.bin"))), "alt-drei");
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Ilse-V1", "Ilse-V2", "Ilse-V3"}));
    EXPECT_EQ(trashedNames(), QStringList{QStringLiteral("Ilse-V2")});
}

TEST_F(LeftoversTest, ClearingBelowARootReachesEveryPersonButNotTheRootItself)
{
    writeFile(path(QStringLiteral("Sicherung/Ilse/.Ilse-V1.wird-gesichert/x")), "halb");
    writeFile(path(QStringLiteral("Sicherung/Bertold/.Bertold-V4.wird-gesichert/x")), "halb");
    writeFile(path(QStringLiteral("Sicherung/.Sonst-V1.wird-gesichert/x")), "nicht unser Platz");

    Leftovers::clearBelow(path(QStringLiteral("Sicherung")));

    EXPECT_EQ(entryNames(path(QStringLiteral("Sicherung/Ilse"))), QStringList{});
    EXPECT_EQ(entryNames(path(QStringLiteral("Sicherung/Bertold"))), QStringList{});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Sicherung/.Sonst-V1.wird-gesichert/x"))));
}

} // namespace
