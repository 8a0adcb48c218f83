#pragma once

#include "sharedfolder/SharedFolderManager.h"

namespace HalvoraTest {

// The manager with its setters and the steps of its scan open, so a test can arrange any
// state and check one step at a time.
class ManagerUnderTest : public Halvora::SharedFolderManager {
public:
    using SharedFolderManager::SharedFolderManager;

    using SharedFolderManager::setArrivalNotes;
    using SharedFolderManager::setCollections;
    using SharedFolderManager::setCorrectionNote;
    using SharedFolderManager::setDeviceFolders;
    using SharedFolderManager::setDeviceNames;
    using SharedFolderManager::setDeviceReports;
    using SharedFolderManager::setFolderPath;
    using SharedFolderManager::setMireldbFiles;
    using SharedFolderManager::setMoveNote;
    using SharedFolderManager::setMovedNote;
    using SharedFolderManager::setNewPeople;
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
    using SharedFolderManager::firstDeviceFolderOfPerson;
    using SharedFolderManager::readDeviceReports;
    using SharedFolderManager::rebuildCollections;
    using SharedFolderManager::rootItemsExceptDeviceItems;
};

} // namespace HalvoraTest
