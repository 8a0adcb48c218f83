/*
 * Tests how SharedFolderManager turns device folders and device names into known people, and how
 * otherPeopleInFolder reads names from a folder's files. knownPeople groups devices by name,
 * ignoring case, and by folder, matching paths that name the same folder, drops devices whose
 * folder is missing, names unnamed devices by their code, and orders people by name, then folder.
 * personDeviceFolders picks the existing folders of one name. otherPeopleInFolder gathers the
 * names in a folder's package and phone files, minus one person, without repeats and in order.
 */
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/SharedFolderManager.h"

#include "SharedFolderTestSupport.h"

#include <QDir>

using namespace Halvora;

namespace {

using Manager = SharedFolderManager;

class KnownPeopleTest : public HalvoraTest::SharedFolderTest {
protected:
    void SetUp() override { m_manager = makeManager(); }
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_manager;
};

TEST_F(KnownPeopleTest, PhonesOfOnePersonInOneFolderAreOnePerson)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    makeFolder(QStringLiteral("x"));
    // "x/../Talvo" names the same folder, and "ilse" and "Ilse" the same name, so both codes make
    // one person, listed AB12 before CD34.
    m_manager->setDeviceFolders({{QStringLiteral("CD34"), folder}, {QStringLiteral("AB12"), path(QStringLiteral("x/../Talvo"))}});
    m_manager->setDeviceNames({{QStringLiteral("CD34"), QStringLiteral("ilse")}, {QStringLiteral("AB12"), QStringLiteral("Ilse")}});
    const QList<KnownPerson> people = m_manager->knownPeople();
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.first().deviceIDs, (QStringList{QStringLiteral("AB12"), QStringLiteral("CD34")}));
    // The id joins "ilse", a bar and the folder path.
    EXPECT_EQ(people.first().id(), QStringLiteral("ilse|") + folder);
}

TEST_F(KnownPeopleTest, OneNameWithTwoFoldersIsTwoPersonsOrderedByFolder)
{
    const QString b = makeFolder(QStringLiteral("B"));
    const QString a = makeFolder(QStringLiteral("A"));
    const QString z = makeFolder(QStringLiteral("Z"));
    m_manager->setDeviceFolders({{QStringLiteral("AB12"), b}, {QStringLiteral("CD34"), a}, {QStringLiteral("EF56"), z}});
    m_manager->setDeviceNames({{QStringLiteral("AB12"), QStringLiteral("Ilse")}, {QStringLiteral("CD34"), QStringLiteral("Ilse")},
                               {QStringLiteral("EF56"), QStringLiteral("Bertold")}});
    // Same name in folders A and B gives two people; Bertold comes first by name, then Ilse's two
    // by folder.
    const QList<KnownPerson> people = m_manager->knownPeople();
    ASSERT_EQ(people.size(), 3);
    EXPECT_EQ(people.at(0).name, QStringLiteral("Bertold"));
    EXPECT_EQ(people.at(1).folder, a);
    EXPECT_EQ(people.at(2).folder, b);
}

TEST_F(KnownPeopleTest, UnnamedPhonesGoByTheirCodeAndMissingFoldersDropOut)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    // "lokal" is a relative path and "weg" does not exist yet, so only AB12 is left, named by its
    // code.
    m_manager->setDeviceFolders({{QStringLiteral("AB12"), folder},
                                 {QStringLiteral("CD34"), QStringLiteral("lokal")},
                                 {QStringLiteral("EF56"), path(QStringLiteral("weg"))}});
    m_manager->setDeviceNames({{QStringLiteral("CD34"), QStringLiteral("Ilse")}, {QStringLiteral("EF56"), QStringLiteral("Ilse")}});
    const QList<KnownPerson> people = m_manager->knownPeople();
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.first().name, QStringLiteral("AB12"));

    QDir().mkpath(path(QStringLiteral("weg")));
    // Once "weg" exists EF56 counts again; CD34 with "lokal" still drops out.
    EXPECT_EQ(m_manager->knownPeople().size(), 2);
}

TEST_F(KnownPeopleTest, PersonDeviceFoldersMatchTheNameIgnoringCase)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    m_manager->setDeviceFolders({{QStringLiteral("AB12"), folder},
                                 {QStringLiteral("CD34"), QStringLiteral("lokal")},
                                 {QStringLiteral("EF56"), folder},
                                 {QStringLiteral("GH78"), folder}});
    m_manager->setDeviceNames({{QStringLiteral("AB12"), QStringLiteral("Ilse")}, {QStringLiteral("CD34"), QStringLiteral("Ilse")},
                               {QStringLiteral("EF56"), QStringLiteral("Bertold")}});
    // CD34's folder is dropped, GH78 has no name and EF56 is Bertold, so only AB12 matches "ilse".
    EXPECT_EQ(m_manager->personDeviceFolders(QStringLiteral("ilse")), (Manager::TextMap{{QStringLiteral("AB12"), folder}}));
    QDir(folder).removeRecursively();
    EXPECT_TRUE(m_manager->personDeviceFolders(QStringLiteral("ilse")).isEmpty());
}

TEST_F(KnownPeopleTest, OtherPeopleInFolderNamesEveryoneElse)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    HalvoraTest::writeFile(folder + QStringLiteral("/Talvo-Ilse-AB12.mireldb"), "");
    HalvoraTest::writeFile(folder + QStringLiteral("/TelefonAustausch/Bertold/Talvo-Bertold-CD34.geraet"), "");
    HalvoraTest::writeFile(folder + QStringLiteral("/TelefonAustausch/Bertold/Talvo-Bertold-EF56.geraet"), "");
    HalvoraTest::writeFile(folder + QStringLiteral("/Talvo-Anna-GH78.mireldx"), "");
    // ILSE is left out whatever the case; Bertold's two phones count once and Anna comes from a
    // .mireldx file, with the result in name order.
    EXPECT_EQ(SharedFolder::otherPeopleInFolder(folder, QStringLiteral("ILSE")), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bertold")}));
    // An empty folder and a missing one both give no names.
    EXPECT_TRUE(SharedFolder::otherPeopleInFolder(makeFolder(QStringLiteral("leer")), QStringLiteral("Ilse")).isEmpty());
    EXPECT_TRUE(SharedFolder::otherPeopleInFolder(path(QStringLiteral("fehlt")), QStringLiteral("Ilse")).isEmpty());
}

} // namespace
