/*
 * Assembles the application: prepares the settings, creates the services in dependency order,
 * links the pipeline to the data folder and the model copies to the shared folder, then creates
 * the window's model, actions and content view and installs them in the window. start() clears
 * leftovers of earlier runs, starts the shared-folder manager, shows the window and starts the
 * network monitor only after the window's first frame.
 */
#include "HalvoraApp.h"

#include "AppWindow.h"
#include "ContentView.h"
#include "MainViewModel.h"
#include "mainwindow/ModelCopies.h"
#include "pipeline/PipelineRunner.h"
#include "environment/DataFolder.h"
#include "environment/DataFolderManager.h"
#include "environment/NetworkMonitor.h"
#include "environment/SetupManager.h"
#include "platform/Settings.h"
#include "widgets/FirstFrame.h"
#include "sharedfolder/SharedFolderManager.h"

namespace Halvora {

namespace {

std::unique_ptr<Settings> prepared(std::unique_ptr<Settings> settings)
{
    // A null store falls back to the standard one; migration and the frame reset run before any
    // service reads it.
    if (!settings)
        settings = std::make_unique<Settings>();
    migrateLegacySettings(*settings);
    AppWindow::resetWindowFrameOnce(*settings);
    return settings;
}

} // namespace

HalvoraApp::HalvoraApp(std::unique_ptr<Settings> settings, MainViewActions::Surroundings surroundings, QObject *parent)
    : QObject(parent)
    , m_settings(prepared(std::move(settings)))
    , m_networkMonitor(std::make_unique<NetworkMonitor>())
    , m_dataFolderManager(std::make_unique<DataFolderManager>())
    , m_setupManager(std::make_unique<SetupManager>())
    , m_sharedFolderManager(std::make_unique<SharedFolderManager>(*m_settings))
    , m_pipelineRunner(std::make_unique<PipelineRunner>(*m_sharedFolderManager, *m_networkMonitor))
    , m_modelCopies(std::make_unique<ModelCopies>())
    , m_window(std::make_unique<AppWindow>(*m_settings))
{
    RunHooks hooks;
    // A run that reads the base model waits for the start-up copy into the data folder.
    hooks.baseModelCopy = [folders = m_dataFolderManager.get()] { return folders->migration(); };
    m_pipelineRunner->setRunHooks(std::move(hooks));
    // A model placed after its run is read by the next scan, like the models a run placed.
    connect(m_modelCopies.get(), &ModelCopies::busyChanged, m_sharedFolderManager.get(),
            [folders = m_sharedFolderManager.get()](bool busy) {
                // Only the moment copying goes idle triggers a rescan, not the start of a copy.
                if (!busy)
                    folders->refresh();
            });

    MainViewModel::Services services{*m_setupManager, *m_pipelineRunner, *m_modelCopies, *m_sharedFolderManager,
                                     *m_dataFolderManager, *m_settings};
    // Model and actions are children of the window, so the window deletes them.
    m_mainViewModel = new MainViewModel(services, m_window.get());
    m_mainViewActions = new MainViewActions(*m_mainViewModel, std::move(surroundings), m_window.get());
    m_contentView = new ContentView(*m_mainViewModel, *m_mainViewActions);
    m_window->setContent(m_contentView);
    // Closing asks the actions, which hold the close back while a run is on.
    m_window->setCloseGuard([actions = m_mainViewActions] { return actions->mayCloseWindow(); });
}

HalvoraApp::~HalvoraApp() = default;

void HalvoraApp::start()
{
    // Leftovers are cleared before the shared-folder manager starts, so its first scan does not
    // read them.
    m_pipelineRunner->clearBackupLeftovers();
    m_pipelineRunner->clearPlacingLeftovers();
    m_sharedFolderManager->start();
    m_window->show();
    // The monitor starts after the first frame, so the window appears before network work begins.
    afterFirstFrame(m_window.get(), m_networkMonitor.get(), [monitor = m_networkMonitor.get()] { monitor->start(); });
}

} // namespace Halvora
