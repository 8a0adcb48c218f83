#pragma once

#include "sharedfolder/FolderWatch.h"
#include "sharedfolder/SharedFolderManager.h"

#include <chrono>

namespace HalvoraTest {

// The manager with its setters open, so a test can arrange any state.
class ManagerUnderTest : public Halvora::SharedFolderManager {
public:
    using SharedFolderManager::SharedFolderManager;

    // Before start(): how long the watch waits after a change. A wait longer than any test
    // leaves the scans it asks for to the test (folderWatch().scanWithin(0)).
    void setWatchDelay(std::chrono::milliseconds delay) { m_watchDelay = delay; }
    // From start() on.
    Halvora::FolderWatch &folderWatch() const { return *m_folderWatch; }

    using SharedFolderManager::setArrivalNotes;
    using SharedFolderManager::setCollections;
    using SharedFolderManager::setCorrectionNote;
    using SharedFolderManager::setDeviceFolders;
    using SharedFolderManager::setDeviceNames;
    using SharedFolderManager::setDeviceReports;
    using SharedFolderManager::setFolderFacts;
    using SharedFolderManager::setFolderPath;
    using SharedFolderManager::setMireldbFiles;
    using SharedFolderManager::setMoveNote;
    using SharedFolderManager::setMovedNote;
    using SharedFolderManager::setNewPeople;
    using SharedFolderManager::setImportSummaries;
    using SharedFolderManager::setNoFolderMode;
    using SharedFolderManager::setNotSamePerson;
    using SharedFolderManager::setPackageStats;
    using SharedFolderManager::setSingleFiles;
    using SharedFolderManager::setStatsInProgress;

    using SharedFolderManager::insertNotSamePerson;
    using SharedFolderManager::insertStatsInProgress;
    using SharedFolderManager::removeDeviceFolder;
    using SharedFolderManager::removeStatsInProgress;
    using SharedFolderManager::setDeviceFolder;
    using SharedFolderManager::setDeviceName;
    using SharedFolderManager::setPackageStatsEntry;

    using SharedFolderManager::storeDeviceFolders;
    using SharedFolderManager::storeDeviceNames;
    using SharedFolderManager::storeFolderPath;
    using SharedFolderManager::storeNoFolderMode;
    using SharedFolderManager::storeNotSamePerson;

    using SharedFolderManager::addArrivalNote;
    using SharedFolderManager::adoptDeviceFolder;
};

} // namespace HalvoraTest
