/*
 * Checks the Settings store end to end: key names and defaults, values that outlive an instance,
 * the INI text forms, wrong-typed values falling back to defaults, change signals, saves that are
 * skipped when nothing changed, saves that don't block the caller, reset and adoptMissing,
 * temporary stores, and recovery when a pipe, folder, dangling link or mount point sits where the
 * file or its lock belongs. The fixture points each store at settings.ini in a temp folder and
 * reads the file back through a separate QSettings, so assertions see what reached disk. Tests
 * whose store could block run it inside HalvoraTest::endsInTime, which must return true. The
 * caller also passes either the paths involved or a callback that frees the blocked save.
 */
#include "platform/FileServices.h"
#include "platform/Settings.h"

#include "FaultInjection.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaEnum>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace Halvora;
using Key = Settings::Key;

namespace {

// Gives each test a private settings.ini. Helpers write or read that file through a plain
// QSettings, bypassing the typed accessors, or report its inode.
class SettingsTest : public HalvoraTest::TempDirTest {
protected:
    // Every test in this fixture uses the same file name, resolved inside the fixture's temp
    // folder by path().
    QString file() const { return path(QStringLiteral("settings.ini")); }

    // Writes past the typed setters, as another version of the app or a hand edit would.
    void storeRaw(const QString &key, const QVariant &value) const
    {
        // The QSettings is destroyed when the call returns, which writes the value to disk before
        // a Settings instance opens the file.
        QSettings raw(file(), QSettings::IniFormat);
        raw.setValue(key, value);
    }

    // Every save writes a new file in place of the old one.
    ino_t fileIdentity() const
    {
        struct stat info {};
        // Returns 0 when stat fails, for example while no file exists yet; callers assert a
        // nonzero value before they compare inodes.
        return ::stat(QFile::encodeName(file()).constData(), &info) == 0 ? info.st_ino : 0;
    }

    // Builds a separate QSettings on each call instead of going through Settings, so it shows the
    // stored form, such as a flag read back as text.
    QVariant rawValue(const QString &key) const { return QSettings(file(), QSettings::IniFormat).value(key); }
};

// Pins the stored name of every key, its default, and what each typed getter returns on a missing
// file.
TEST_F(SettingsTest, EveryKeyHasItsNameAndReadsAsItsDefaultWhenMissing)
{
    struct Case {
        Key key;
        const char *name;
        QVariant fallback;
    };
    const Case cases[] = {
        {Key::legacySettingsMigrated, "settingsMigratedFromLegacyBundleID", false},
        {Key::windowSizeVersion, "ui.windowSizeVersion", 0},
        {Key::windowFrame, "NSWindow Frame main", QByteArray()},
        {Key::advancedView, "ui.advancedView", false},
        {Key::previewGallery, "ui.previewGallery", false},
        {Key::dataFolderPath, "dataFolder.path", QString()},
        {Key::modelSize, "ModelSize.current", QStringLiteral("base")},
        {Key::sharedFolderPath, "SharedFolderManager.folderPath", QString()},
        {Key::noFolderMode, "SharedFolderManager.noFolderMode", false},
        {Key::deviceNames, "SharedFolderManager.deviceNames", QVariantMap()},
        {Key::notSamePerson, "SharedFolderManager.notSamePerson", QStringList()},
        {Key::deviceFolders, "SharedFolderManager.deviceFolders", QVariantMap()},
        {Key::supportAddress, "support.address", QStringLiteral("support@talvo.app")},
    };
    const QMetaEnum keys = QMetaEnum::fromType<Key>();
    // The table must have one row per enumerator of Key, so adding a key to Settings without a row
    // here fails this assertion.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(keys.keyCount()));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row checks two things: the name the key is stored under and the value
        // Settings::defaultValue gives for it.
        EXPECT_EQ(Settings::name(c.key), QLatin1String(c.name));
        EXPECT_EQ(Settings::defaultValue(c.key), c.fallback);
    }

    // No file exists yet, so each getter must return the same default the table lists.
    const Settings settings(file());
    EXPECT_FALSE(settings.legacySettingsMigrated());
    EXPECT_EQ(settings.windowSizeVersion(), 0);
    EXPECT_TRUE(settings.windowFrame().isEmpty());
    EXPECT_EQ(settings.modelSize(), QStringLiteral("base"));
    EXPECT_TRUE(settings.dataFolderPath().isEmpty());
    EXPECT_TRUE(settings.notSamePerson().isEmpty());
    EXPECT_TRUE(settings.deviceFolders().isEmpty());
    EXPECT_EQ(settings.supportAddress(), QStringLiteral("support@talvo.app"));

    // An address left empty by hand still reaches someone.
    QSettings(file(), QSettings::IniFormat).setValue(QStringLiteral("support.address"), QString());
    // A new Settings is built so that it loads the empty value written just above; the getter must
    // treat that as missing and return the default.
    EXPECT_EQ(Settings(file()).supportAddress(), QStringLiteral("support@talvo.app"));
}

// Every key is set on a store in an inner scope, with no sync. A second store then reads the
// values back, so the first store's destruction must persist all of them.
TEST_F(SettingsTest, ValuesSurviveANewInstance)
{
    const Settings::TextMap names{{QStringLiteral("AB12"), QStringLiteral("Ilse")}};
    // One folder value is the temp path and the other a bare word, so map values are not required
    // to be absolute paths.
    const Settings::TextMap folders{{QStringLiteral("AB12"), path()}, {QStringLiteral("EF56"), QStringLiteral("lokal")}};
    // The codes are inserted out of order so that the raw check at the end shows sorting and not
    // insertion order.
    const Settings::TextSet codes{QStringLiteral("EF56"), QStringLiteral("CD34")};
    {
        // This store is destroyed at the closing brace, before the second instance reads the same
        // file.
        Settings settings(file());
        settings.setLegacySettingsMigrated(true);
        settings.setWindowSizeVersion(2);
        settings.setWindowFrame("frame");
        settings.setAdvancedView(true);
        settings.setPreviewGallery(true);
        settings.setModelSize(QStringLiteral("turbo"));
        settings.setSharedFolderPath(path());
        settings.setNoFolderMode(true);
        settings.setDeviceNames(names);
        settings.setNotSamePerson(codes);
        settings.setDeviceFolders(folders);
    }
    const Settings settings(file());
    EXPECT_TRUE(settings.legacySettingsMigrated());
    EXPECT_EQ(settings.windowSizeVersion(), 2);
    EXPECT_EQ(settings.windowFrame(), QByteArray("frame"));
    EXPECT_TRUE(settings.advancedView());
    EXPECT_TRUE(settings.previewGallery());
    EXPECT_EQ(settings.modelSize(), QStringLiteral("turbo"));
    EXPECT_EQ(settings.sharedFolderPath(), path());
    EXPECT_TRUE(settings.noFolderMode());
    EXPECT_EQ(settings.deviceNames(), names);
    EXPECT_EQ(settings.notSamePerson(), codes);
    EXPECT_EQ(settings.deviceFolders(), folders);

    // The set is stored as a sorted list.
    EXPECT_EQ(QSettings(file(), QSettings::IniFormat).value(QStringLiteral("SharedFolderManager.notSamePerson")),
              QStringList({QStringLiteral("CD34"), QStringLiteral("EF56")}));
}

// The file is written by hand, so the booleans and numbers arrive as strings such as "true" and
// "2", and the getters must convert them. A single bare code must read as a set with one element.
TEST_F(SettingsTest, ReadsTheTextFormsOfTheLinuxSettingsFile)
{
    HalvoraTest::writeFile(file(), "[General]\n"
                                   "SharedFolderManager.noFolderMode=true\n"
                                   "SharedFolderManager.notSamePerson=EF56\n"
                                   "ui.advancedView=false\n"
                                   "ui.previewGallery=true\n"
                                   "ui.windowSizeVersion=2\n");
    const Settings settings(file());
    EXPECT_TRUE(settings.noFolderMode());
    EXPECT_EQ(settings.notSamePerson(), Settings::TextSet{QStringLiteral("EF56")});
    EXPECT_FALSE(settings.advancedView());
    EXPECT_TRUE(settings.previewGallery());
    EXPECT_EQ(settings.windowSizeVersion(), 2);
}

// Each case stores a value of the wrong shape under one key. A map counts only when every value is
// text, a list only when every element is text, and a flag only in boolean form. The value "yes"
// therefore reads as the default.
TEST_F(SettingsTest, ValuesOfAnotherKindReadAsTheDefault)
{
    struct Case {
        const char *name;
        Key key;
        QVariant value;
    };
    const Case cases[] = {
        {"map with a number", Key::deviceFolders, QVariantMap{{QStringLiteral("AB12"), QStringLiteral("/x")}, {QStringLiteral("CD34"), 5}}},
        {"map as a list", Key::deviceFolders, QStringList{QStringLiteral("AB12")}},
        {"map with a list", Key::deviceNames, QVariantMap{{QStringLiteral("AB12"), QStringList{QStringLiteral("Ilse")}}}},
        {"map as a text", Key::deviceNames, QStringLiteral("Ilse")},
        {"list with a number", Key::notSamePerson, QVariantList{QStringLiteral("AB12"), 7}},
        {"list as a map", Key::notSamePerson, QVariantMap{{QStringLiteral("AB12"), QStringLiteral("x")}}},
        {"flag as another text", Key::noFolderMode, QStringLiteral("yes")},
        {"flag as a list", Key::advancedView, QStringList{QStringLiteral("true"), QStringLiteral("x")}},
        {"text as a map", Key::sharedFolderPath, QVariantMap{{QStringLiteral("path"), path()}}},
        {"text as a list", Key::modelSize, QStringList{QStringLiteral("small"), QStringLiteral("turbo")}},
        {"number as a word", Key::windowSizeVersion, QStringLiteral("zwei")},
        {"bytes as a map", Key::windowFrame, QVariantMap{{QStringLiteral("a"), QStringLiteral("b")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file so only this case's key is stored.
        QFile::remove(file());
        storeRaw(Settings::name(c.key), c.value);
        const Settings settings(file());
        // The property is looked up by the enumerator's name, for example deviceFolders. That lets
        // one loop cover keys of every type.
        const char *property = QMetaEnum::fromType<Key>().valueToKey(static_cast<int>(c.key));
        // fresh.ini is only read here, never set, so fresh reports the defaults and the cases need
        // not restate them.
        const Settings fresh(path(QStringLiteral("fresh.ini")));
        EXPECT_EQ(settings.property(property), fresh.property(property));
    }
}

// Counts change signals. Setting false on a missing key matches the default and emits nothing, and
// two equal sets emit once with the new value. The first reset emits a second time because the
// value goes back from true to false. The second reset changes nothing and leaves the count at 2.
TEST_F(SettingsTest, SignalsEachKeyOnlyWhenItsValueChanges)
{
    Settings settings(file());
    QSignalSpy advanced(&settings, &Settings::advancedViewChanged);
    QSignalSpy gallery(&settings, &Settings::previewGalleryChanged);
    QSignalSpy names(&settings, &Settings::deviceNamesChanged);

    settings.setAdvancedView(false);
    EXPECT_EQ(advanced.count(), 0);
    settings.setAdvancedView(true);
    settings.setAdvancedView(true);
    ASSERT_EQ(advanced.count(), 1);
    EXPECT_EQ(advanced.first().first(), true);
    EXPECT_EQ(gallery.count(), 0);

    const Settings::TextMap ilse{{QStringLiteral("AB12"), QStringLiteral("Ilse")}};
    settings.setDeviceNames(ilse);
    settings.setDeviceNames(ilse);
    ASSERT_EQ(names.count(), 1);
    // The signal's argument carries the whole map, which the spy holds as a QVariant.
    EXPECT_EQ(names.first().first().value<Settings::TextMap>(), ilse);

    settings.reset(Key::advancedView);
    EXPECT_EQ(advanced.count(), 2);
    EXPECT_FALSE(settings.advancedView());
    settings.reset(Key::advancedView);
    EXPECT_EQ(advanced.count(), 2);
}

// Uses the file's inode as evidence: a save replaces the file, so an unchanged inode proves no
// save happened.
TEST_F(SettingsTest, AValueTheStoreHoldsAlreadyIsNotSavedAgain)
{
    const Settings::TextMap ilse{{QStringLiteral("AB12"), QStringLiteral("Ilse")}};
    // The flag starts as the text true, the form a hand-edited file has.
    HalvoraTest::writeFile(file(), "[General]\nui.advancedView=true\n");
    Settings settings(file());
    settings.setDeviceNames(ilse);
    settings.sync();
    // Taken after sync so the baseline is the file that already holds the map the setter wrote.
    const ino_t saved = fileIdentity();
    ASSERT_NE(saved, ino_t(0));

    // The flag as the file's text form, the map as the setter stored it.
    settings.setAdvancedView(true);
    settings.setDeviceNames(ilse);
    settings.sync();
    EXPECT_EQ(fileIdentity(), saved);

    // A real change must save, which gives the file a new inode and the text false.
    settings.setAdvancedView(false);
    settings.sync();
    EXPECT_NE(fileIdentity(), saved);
    EXPECT_EQ(rawValue(QStringLiteral("ui.advancedView")).toString(), QStringLiteral("false"));
}

// Holds the lock so a save cannot finish, then checks that the setter still returns at once,
// updates memory and emits its signal. The file must appear only after the lock is released.
TEST_F(SettingsTest, ASaveWaitsOnItsOwnThreadNotTheCallers)
{
    Settings settings(file());
    // Qt saves under this lock; held, the save can't end.
    QLockFile held(file() + QStringLiteral(".lock"));
    ASSERT_TRUE(held.lock());
    QSignalSpy advanced(&settings, &Settings::advancedViewChanged);

    QElapsedTimer clock;
    clock.start();
    settings.setAdvancedView(true);
    QTest::qWait(100); // the turns of the event loop in which Qt itself would save
    // Without a save thread, the setter or the event-loop turns would block on the held lock
    // instead of finishing this quickly.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(settings.advancedView());
    EXPECT_EQ(advanced.count(), 1);
    // Not through a QSettings: it would wait for the one that saves.
    EXPECT_FALSE(QFile::exists(file()));

    held.unlock();
    // After unlocking, the pending save must land within five seconds; isValid turns true once the
    // key is on disk.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rawValue(QStringLiteral("ui.advancedView")).isValid(); }, 5000));
}

// reset must remove the key from the file, not write its default value, so contains is false after
// sync.
TEST_F(SettingsTest, ResetRemovesTheStoredValue)
{
    Settings settings(file());
    settings.setWindowFrame("frame");
    settings.reset(Key::windowFrame);
    settings.sync();
    EXPECT_FALSE(QSettings(file(), QSettings::IniFormat).contains(QStringLiteral("NSWindow Frame main")));
}

// modelSize, already set locally, keeps small. advancedView, absent locally, takes the other
// file's true. A name that no Key covers is copied as well and ends up in the file.
TEST_F(SettingsTest, AdoptsOnlyTheKeysThatHaveNoValueYet)
{
    Settings settings(file());
    settings.setModelSize(QStringLiteral("small"));
    QSettings other(path(QStringLiteral("other.ini")), QSettings::IniFormat);
    other.setValue(QStringLiteral("ModelSize.current"), QStringLiteral("turbo"));
    other.setValue(QStringLiteral("ui.advancedView"), true);
    other.setValue(QStringLiteral("unknown.key"), 7);

    settings.adoptMissing(other);
    EXPECT_EQ(settings.modelSize(), QStringLiteral("small"));
    EXPECT_TRUE(settings.advancedView());
    settings.sync();
    EXPECT_EQ(QSettings(file(), QSettings::IniFormat).value(QStringLiteral("unknown.key")).toInt(), 7);
}

// The file is checked while the pointer lives and must be gone once it is destroyed. A second
// temporary store starts from defaults, so it doesn't reuse the first one's file.
TEST(TemporarySettingsTest, KeepsItsStoreInAFolderThatGoesWithIt)
{
    QString file;
    {
        const auto settings = Settings::temporary();
        settings->setAdvancedView(true);
        settings->sync();
        file = settings->fileName();
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(settings->advancedView());
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(Settings::temporary()->advancedView());
}

// What can lie where a store reads instead of a file.
struct NoFile {
    // Label for SCOPED_TRACE and also the name of the subfolder each case uses.
    const char *what;
    // Creates the object at the given path and returns whether that worked.
    std::function<bool(const QString &)> make;
};

// The dangling link targets a sibling path with a suffix, which nothing creates.
const NoFile noFiles[] = {
    {"a pipe", [](const QString &place) { return HalvoraTest::makePipe(place); }},
    {"a folder", [](const QString &place) { return QDir().mkpath(place); }},
    {"a dangling link", [](const QString &place) { return QFile::link(place + QStringLiteral(".fehlt"), place); }},
};

// lstat judges a symlink itself, not its target, and the result is false when the path doesn't
// exist.
bool isPipe(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// For each kind of object at settings.ini, the store must not hang; a pipe would wait for a
// writer. It must report the object once, move it to a name beginning with the file name plus
// .unlesbar-, read defaults, and write a regular file in its place. A later store then has nothing
// to set aside.
TEST_F(SettingsTest, WhatIsNoFileInTheStoresPlaceIsSetAsideAndTheStoreStartsWithDefaults)
{
    for (const NoFile &noFile : noFiles) {
        SCOPED_TRACE(noFile.what);
        const QString folder = path(QString::fromLatin1(noFile.what));
        const QString ini = folder + QStringLiteral("/settings.ini");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(noFile.make(ini));

        QList<Settings::SetAsideFile> setAside;
        // Starts true so the later false check proves the getter ran and returned the default.
        bool advanced = true;
        ASSERT_TRUE(HalvoraTest::endsInTime([&] {
                Settings settings(ini);
                setAside = settings.setAsideFiles();
                advanced = settings.advancedView();
                settings.setAdvancedView(true);
            },
            {ini}));
        EXPECT_FALSE(advanced);
        ASSERT_EQ(setAside.size(), 1);
        EXPECT_EQ(setAside.first().file, ini);
        EXPECT_TRUE(setAside.first().aside.startsWith(ini + QStringLiteral(".unlesbar-")));
        EXPECT_TRUE(Files::itemExists(setAside.first().aside));
        // The change went into a new file of its own.
        EXPECT_TRUE(QFileInfo(ini).isFile());
        EXPECT_TRUE(Settings(ini).advancedView());
        EXPECT_TRUE(Settings(ini).setAsideFiles().isEmpty());
    }
}

// Lets a save that waits on what lies at its lock file go on: Qt waits on a pipe's writer
// and retries anything else until it is gone.
void freeLock(const QString &lock)
{
    HalvoraTest::openPipeOnce(lock);
    // removeTree clears a folder as well as a file or link, which QFile::remove would not.
    Files::removeTree(lock);
}

// The stored value small is saved before the lock path is blocked. The work runs under endsInTime
// with freeLock as its way out. The store must still read small, save the flag so that a second
// store reads it, and report the lock once with lockFile set.
TEST_F(SettingsTest, WhatIsNoFileAtTheLockFileIsSetAsideAndTheStoreKeepsItsValues)
{
    for (const NoFile &noFile : noFiles) {
        SCOPED_TRACE(noFile.what);
        const QString folder = path(QString::fromLatin1(noFile.what));
        const QString ini = folder + QStringLiteral("/settings.ini");
        const QString lock = ini + QStringLiteral(".lock");
        // This store is created and destroyed before the object exists, so its save takes the
        // normal lock.
        Settings(ini).setModelSize(QStringLiteral("small"));
        ASSERT_TRUE(noFile.make(lock));

        // Shared with the thread, which a regression leaves stuck past the test's end.
        struct Seen {
            QList<Settings::SetAsideFile> setAside;
            QString size;
            bool othersRead = false;
        };
        const auto seen = std::make_shared<Seen>();
        // Every save takes the lock; a second store of the file waits for the first one's save.
        EXPECT_TRUE(HalvoraTest::endsInTime([seen, ini] {
                Settings settings(ini);
                seen->setAside = settings.setAsideFiles();
                seen->size = settings.modelSize();
                settings.setAdvancedView(true);
                settings.sync();
                seen->othersRead = Settings(ini).advancedView();
            },
            [lock] { freeLock(lock); }));
        EXPECT_EQ(seen->size, QStringLiteral("small"));
        EXPECT_TRUE(seen->othersRead);
        EXPECT_EQ(seen->setAside.size(), 1);
        for (const Settings::SetAsideFile &item : seen->setAside) {
            EXPECT_EQ(item.file, lock);
            EXPECT_TRUE(item.lockFile);
            EXPECT_TRUE(item.aside.startsWith(lock + QStringLiteral(".unlesbar-")));
            EXPECT_TRUE(Files::itemExists(item.aside));
        }
        // Qt took its lock and gave it up again.
        EXPECT_FALSE(Files::itemExists(lock));
        // The lock path is empty again, so a later store finds nothing to set aside.
        EXPECT_TRUE(Settings(ini).setAsideFiles().isEmpty());
    }
}

// Uses the default-constructed store, whose file is the app's real configuration path. Each case
// puts a pipe at one lock path. Only the app's own lock is moved aside; the organisation's lock
// pipe must stay where it is.
TEST(StandardSettingsTest, OnlyTheLockOfTheAppsOwnFileIsSetAsideSinceOnlyThatFileIsWritten)
{
    const QString own = Settings().fileName();
    // On Unix QSettings keeps the app file in a folder named after the organisation, and the
    // organisation-wide file sits beside that folder. For example, a file at .../Org/App.conf
    // gives .../Org.conf here.
    const QString organisation = QFileInfo(own).absolutePath() + QStringLiteral(".conf");
    const struct {
        QString lock;
        bool setAside;
    } cases[] = {
        {own + QStringLiteral(".lock"), true},
        // Qt only reads the organisation's file and never locks it.
        {organisation + QStringLiteral(".lock"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lock.toStdString());
        ASSERT_TRUE(HalvoraTest::makePipe(c.lock));
        // Shared with the thread, which a regression leaves stuck past the test's end.
        const auto setAside = std::make_shared<QList<Settings::SetAsideFile>>();
        EXPECT_TRUE(HalvoraTest::endsInTime([setAside] {
                Settings settings;
                *setAside = settings.setAsideFiles();
                // Toggles rather than sets, so the value always differs from what is stored and a
                // save is certain.
                settings.setAdvancedView(!settings.advancedView());
                settings.sync();
            },
            [lock = c.lock] { freeLock(lock); }));
        EXPECT_EQ(setAside->size(), c.setAside ? 1 : 0);
        EXPECT_EQ(isPipe(c.lock), !c.setAside);
        for (const Settings::SetAsideFile &item : *setAside) {
            EXPECT_EQ(item.file, c.lock);
            EXPECT_TRUE(isPipe(item.aside));
            // Removes the moved pipe, the lock path and the written file before the next case,
            // since these sit in the real configuration location.
            Files::removeTree(item.aside);
        }
        Files::removeTree(c.lock);
        QFile::remove(own);
    }
}

// A pipe at either configuration file must not hang construction. It must be moved aside still as
// a pipe, which leaves the original path empty.
TEST(StandardSettingsTest, APipeInPlaceOfTheAppsOrItsOrganisationsFileHangsNothing)
{
    const QString own = Settings().fileName();
    // Qt reads the organisation's file as well.
    const QString organisation = QFileInfo(own).absolutePath() + QStringLiteral(".conf");
    for (const QString &file : {own, organisation}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(HalvoraTest::makePipe(file));
        QList<Settings::SetAsideFile> setAside;
        ASSERT_TRUE(HalvoraTest::endsInTime([&] { setAside = Settings().setAsideFiles(); }, {file}));
        ASSERT_EQ(setAside.size(), 1);
        EXPECT_EQ(setAside.first().file, file);
        EXPECT_TRUE(isPipe(setAside.first().aside));
        EXPECT_FALSE(Files::itemExists(file));
        Files::removeTree(setAside.first().aside);
    }
}

// A tmpfs mounted at settings.ini makes the path a folder that can't be moved. The store reports
// it with an empty aside path and switches to another file name. Its changes live in memory across
// sync, and none reach the original path, so a new store there reads the default.
TEST_F(SettingsTest, AStoreWhoseFileCantBeMovedAsideKeepsItsChangesInMemoryOnly)
{
    // A folder that is a mount point can't be renamed, not even by root.
    const QString ini = path(QStringLiteral("settings.ini"));
    const HalvoraTest::SmallTmpfs mountPoint(ini, 64);
    if (!mountPoint.mounted())
        GTEST_SKIP() << "no tmpfs may be mounted here: " << mountPoint.error().toStdString();

    {
        Settings settings(ini);
        EXPECT_EQ(settings.setAsideFiles(), (QList<Settings::SetAsideFile>{{ini, QString()}}));
        EXPECT_NE(settings.fileName(), ini);
        settings.setAdvancedView(true);
        settings.sync();
        EXPECT_TRUE(settings.advancedView());
    }
    EXPECT_TRUE(QFileInfo(ini).isDir());
    // The path is still the mounted folder, and a new store on it reads the default.
    EXPECT_FALSE(Settings(ini).advancedView());
}

} // namespace
