#include "HalvoraApp.h"

#include "AppWindow.h"
#include "environment/DataFolder.h"
#include "environment/DataFolderManager.h"
#include "environment/NetworkMonitor.h"
#include "environment/SetupManager.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"

namespace Halvora {

namespace {

std::unique_ptr<Settings> prepared(std::unique_ptr<Settings> settings)
{
    if (!settings)
        settings = std::make_unique<Settings>();
    migrateLegacySettings(*settings);
    AppWindow::resetWindowFrameOnce(*settings);
    return settings;
}

} // namespace

HalvoraApp::HalvoraApp(std::unique_ptr<Settings> settings, QObject *parent)
    : QObject(parent)
    , m_settings(prepared(std::move(settings)))
    , m_networkMonitor(std::make_unique<NetworkMonitor>())
    , m_dataFolderManager(std::make_unique<DataFolderManager>())
    , m_setupManager(std::make_unique<SetupManager>())
    , m_sharedFolderManager(std::make_unique<SharedFolderManager>(*m_settings))
    , m_window(std::make_unique<AppWindow>(*m_settings))
{
}

HalvoraApp::~HalvoraApp() = default;

void HalvoraApp::start()
{
    m_sharedFolderManager->start();
    m_window->show();
}

} // namespace Halvora
