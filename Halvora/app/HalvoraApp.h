#pragma once

#include "app/MainViewActions.h"
#include "platform/Settings.h"

#include <QObject>

#include <memory>

namespace Halvora {

class AppWindow;
class ContentView;
class DataFolderManager;
class MainViewModel;
class ModelCopies;
class NetworkMonitor;
class PipelineRunner;
class SetupManager;
class SharedFolderManager;

// The application: makes the settings, the long-lived services and the window once, in
// the order they depend on each other, and hands each to whoever needs it. Nothing
// starts work before start().
class HalvoraApp final : public QObject {
    Q_OBJECT

public:
    // Copies the legacy settings and resets an old window frame before anything reads
    // `settings` (the app's standard store when null). The window's actions use
    // `surroundings` (the machine's own where empty).
    explicit HalvoraApp(std::unique_ptr<Settings> settings = nullptr, MainViewActions::Surroundings surroundings = {},
                        QObject *parent = nullptr);
    ~HalvoraApp() override;

    // Runs the first shared-folder scan (and one on every activation from then on) and
    // shows the window, whose first showing starts the start-up task.
    void start();

    Settings &settings() const { return *m_settings; }
    NetworkMonitor &networkMonitor() const { return *m_networkMonitor; }
    DataFolderManager &dataFolderManager() const { return *m_dataFolderManager; }
    SetupManager &setupManager() const { return *m_setupManager; }
    SharedFolderManager &sharedFolderManager() const { return *m_sharedFolderManager; }
    PipelineRunner &pipelineRunner() const { return *m_pipelineRunner; }
    ModelCopies &modelCopies() const { return *m_modelCopies; }
    AppWindow &window() const { return *m_window; }
    MainViewModel &mainViewModel() const { return *m_mainViewModel; }
    MainViewActions &mainViewActions() const { return *m_mainViewActions; }
    ContentView &contentView() const { return *m_contentView; }

private:
    // Made in this order and released in reverse, so each outlives its users.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NetworkMonitor> m_networkMonitor;
    std::unique_ptr<DataFolderManager> m_dataFolderManager;
    std::unique_ptr<SetupManager> m_setupManager;
    std::unique_ptr<SharedFolderManager> m_sharedFolderManager;
    std::unique_ptr<PipelineRunner> m_pipelineRunner;
    std::unique_ptr<ModelCopies> m_modelCopies;
    std::unique_ptr<AppWindow> m_window;
    // The window's state, its actions and its content, made with the window and gone with it.
    MainViewModel *m_mainViewModel = nullptr;
    MainViewActions *m_mainViewActions = nullptr;
    ContentView *m_contentView = nullptr;
};

} // namespace Halvora
