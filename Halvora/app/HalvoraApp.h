#pragma once

#include "platform/Settings.h"

#include <QObject>

#include <memory>

namespace Halvora {

class AppWindow;
class DataFolderManager;
class NetworkMonitor;
class SetupManager;
class SharedFolderManager;

// The application: makes the settings, the long-lived services and the window once, in
// the order they depend on each other, and hands each to whoever needs it. Nothing
// starts work before start().
class HalvoraApp final : public QObject {
    Q_OBJECT

public:
    // Copies the legacy settings and resets an old window frame before anything reads
    // `settings` (the app's standard store when null).
    explicit HalvoraApp(std::unique_ptr<Settings> settings = nullptr, QObject *parent = nullptr);
    ~HalvoraApp() override;

    // Runs the first shared-folder scan (and one on every activation from then on) and
    // shows the window.
    void start();

    Settings &settings() const { return *m_settings; }
    NetworkMonitor &networkMonitor() const { return *m_networkMonitor; }
    DataFolderManager &dataFolderManager() const { return *m_dataFolderManager; }
    SetupManager &setupManager() const { return *m_setupManager; }
    SharedFolderManager &sharedFolderManager() const { return *m_sharedFolderManager; }
    AppWindow &window() const { return *m_window; }

private:
    // Made in this order and released in reverse, so each outlives its users.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NetworkMonitor> m_networkMonitor;
    std::unique_ptr<DataFolderManager> m_dataFolderManager;
    std::unique_ptr<SetupManager> m_setupManager;
    std::unique_ptr<SharedFolderManager> m_sharedFolderManager;
    // The pipeline runner goes here: it is made from the shared-folder manager and the
    // network monitor, and the window's views take it from the app.
    std::unique_ptr<AppWindow> m_window;
};

} // namespace Halvora
