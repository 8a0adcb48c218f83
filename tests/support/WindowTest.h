#pragma once

#include "ManagerUnderTest.h"
#include "TestSupport.h"

#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "platform/Dialogs.h"

#include <memory>

namespace Halvora {
class AppWindow;
class ContentView;
class NetworkMonitor;
class Requirement;
} // namespace Halvora

namespace HalvoraTest {

// The services of one window over the test's temporary folder and a settings store of its
// own: a shared-folder manager with its setters open that never looks into Downloads, no
// network, folder searches that find nothing, and scripted dialogs. The setup has no
// requirement until the test asks for Python.
class WindowServicesTest : public TempDirTest {
protected:
    WindowServicesTest();
    ~WindowServicesTest() override;

    // The setup's one requirement, titled `title`: found once `m_installed` is set; its
    // installation logs a line and sets it.
    void requirePython(const QString &title = QStringLiteral("Python 3.11"));
    Halvora::MainViewModel::Services services();
    // A 16 GiB machine whose checks answer at once, with no update waiting; the data
    // folder's work is not started and Software Update only counted.
    Halvora::MainViewActions::Surroundings quietSurroundings();

    bool m_installed = false;
    int m_installs = 0;
    int m_softwareUpdates = 0;
    Halvora::ScriptedDialogs m_dialogs;
    std::unique_ptr<Halvora::Settings> m_settings;
    std::unique_ptr<ManagerUnderTest> m_folders;
    Halvora::Requirement *m_requirement = nullptr;
    std::unique_ptr<Halvora::SetupManager> m_setup;
    std::unique_ptr<Halvora::DataFolderManager> m_dataFolder;
    std::unique_ptr<Halvora::NetworkMonitor> m_network;
    std::unique_ptr<Halvora::PipelineRunner> m_pipeline;
    std::unique_ptr<Halvora::ModelCopies> m_copies;
};

// The app's window over those services, put together as the app puts its own: the state,
// the actions and the content belong to the window.
class WindowTest : public WindowServicesTest {
protected:
    ~WindowTest() override;

    void makeWindow(Halvora::MainViewActions::Surroundings surroundings);
    void TearDown() override;

    std::unique_ptr<Halvora::AppWindow> m_window;
    Halvora::MainViewModel *m_model = nullptr;
    Halvora::MainViewActions *m_actions = nullptr;
    Halvora::ContentView *m_view = nullptr;
};

} // namespace HalvoraTest
