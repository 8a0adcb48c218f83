/*
 * Checks the notice shown when a settings file could not be read. settingsNotice takes a list of
 * entries, each naming the unreadable file, the path it was moved to (empty if the move failed)
 * and an optional flag marking a lock file. It returns the title and detail of an alert, or
 * nothing.
 */
#include "app/SettingsNotice.h"

#include <gtest/gtest.h>

using namespace Halvora;

TEST(SettingsNotice, SaysWhatWasSetAsideAndThatTheDefaultsApply)
{
    // An empty list yields no notice at all, so a normal start shows nothing.
    EXPECT_EQ(settingsNotice({}), std::nullopt);

    const QString file = QStringLiteral("/home/ilse/.config/Talvo/Talvo Trainer.conf");
    // The detail quotes the original path in full but names the new place by file name only, since
    // it lies beside the original.
    const std::optional<AlertText> moved =
        settingsNotice({{file, file + QStringLiteral(".unlesbar-20261217-110000")}});
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->title, QStringLiteral("Die Einstellungen waren nicht lesbar."));
    EXPECT_EQ(moved->detail,
              QStringLiteral("„/home/ilse/.config/Talvo/Talvo Trainer.conf“ war keine lesbare Datei und liegt "
                             "jetzt daneben als „Talvo Trainer.conf.unlesbar-20261217-110000“. Halvora beginnt "
                             "mit den Standardeinstellungen."));

    // An empty target path means the move failed, so the wording switches to the present tense and
    // warns that changes to the settings last only until quitting.
    const std::optional<AlertText> stuck = settingsNotice({{file, QString()}});
    ASSERT_TRUE(stuck.has_value());
    EXPECT_EQ(stuck->detail,
              QStringLiteral("„/home/ilse/.config/Talvo/Talvo Trainer.conf“ ist keine lesbare Datei und ließ "
                             "sich nicht beiseitelegen: Änderungen an den Einstellungen gelten nur bis zum "
                             "Beenden. Halvora beginnt mit den Standardeinstellungen."));
}

TEST(SettingsNotice, ALockFileSetAsideLeavesTheSettingsAsTheyWere)
{
    const QString lock = QStringLiteral("/home/ilse/.config/Talvo/Talvo Trainer.conf.lock");
    // The third field marks a lock file; once it is moved, the detail ends after naming the new
    // place, with no sentence about the defaults.
    const std::optional<AlertText> moved =
        settingsNotice({{lock, lock + QStringLiteral(".unlesbar-20261217-110000"), true}});
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->title, QStringLiteral("Die Einstellungen waren nicht lesbar."));
    EXPECT_EQ(moved->detail,
              QStringLiteral("„/home/ilse/.config/Talvo/Talvo Trainer.conf.lock“ war keine lesbare Datei und liegt "
                             "jetzt daneben als „Talvo Trainer.conf.lock.unlesbar-20261217-110000“."));

    // One that stayed leaves only a store of its own, which starts empty.
    const std::optional<AlertText> stuck = settingsNotice({{lock, QString(), true}});
    ASSERT_TRUE(stuck.has_value());
    // Only the ending is pinned down here, so the wording before it is free to differ from the
    // settings-file case.
    EXPECT_TRUE(stuck->detail.endsWith(QStringLiteral("Halvora beginnt mit den Standardeinstellungen.")));
}
