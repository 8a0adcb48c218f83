#pragma once

#include "SharedFolderFixture.h"
#include "SharedFolderTestSupport.h"

#include "sharedfolder/SharedFolderManager.h"

namespace HalvoraTest {

// Tests that scan layouts built with SharedFolderFixture. The manager's clock stands
// still at now(), and its Downloads folder is "Downloads" in the test folder.
class ScanTest : public SharedFolderTest {
protected:
    void SetUp() override { clearDataFolder(); }
    void TearDown() override { clearDataFolder(); }

    static QDateTime now() { return utc(2024, 6, 1); }
    // A moment `seconds` before now().
    static QDateTime ago(int seconds) { return now().addSecs(-seconds); }

    SharedFolderFixture macFolder(const QString &name = QStringLiteral("Talvo")) const
    {
        return SharedFolderFixture(path(name));
    }
    SharedFolderFixture downloads() const { return SharedFolderFixture(path(QStringLiteral("Downloads"))); }

    std::unique_ptr<ManagerUnderTest> makeScanner(const std::optional<QString> &folder = std::nullopt) const
    {
        auto manager = makeManager();
        manager->setClock([] { return now(); });
        manager->setDownloadsLocation([downloads = path(QStringLiteral("Downloads"))] { return downloads; });
        if (folder)
            manager->setFolderPath(*folder);
        return manager;
    }

    // One scan, then the background statistics it started.
    static void scan(Halvora::SharedFolderManager &manager)
    {
        manager.refresh();
        ASSERT_TRUE(settleStatistics(manager));
    }

    static QStringList paths(const QList<Halvora::MireldbFile> &files)
    {
        QStringList list;
        for (const Halvora::MireldbFile &file : files)
            list.append(file.path);
        return list;
    }
};

} // namespace HalvoraTest
