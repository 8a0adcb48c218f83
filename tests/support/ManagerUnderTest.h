#pragma once

#include "sharedfolder/SharedFolderManager.h"

namespace HalvoraTest {

// The manager with its setters open, so a test can arrange any state.
class ManagerUnderTest : public Halvora::SharedFolderManager {
public:
    using SharedFolderManager::SharedFolderManager;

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
