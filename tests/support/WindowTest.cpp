/*
 * Builds the services a test window needs over a temporary settings store, and puts the window
 * together from them the way the app does. The constructor makes every service; requirePython
 * swaps in a setup with one scripted requirement, and services() then hands out references to the
 * current ones. makeWindow builds the model, actions and view under the window, and TearDown drops
 * it all.
 */
#include "WindowTest.h"

#include "app/AppWindow.h"
#include "app/ContentView.h"
#include "mainwindow/ModelCopies.h"
#include "environment/NetworkMonitor.h"
#include "environment/Requirement.h"

#include <QDir>

using namespace Halvora;

namespace HalvoraTest {

WindowServicesTest::WindowServicesTest()
{
    m_settings = Settings::temporary();
    m_folders = std::make_unique<ManagerUnderTest>(*m_settings);
    m_folders->setDownloadsLocation([] { return QString(); });
    // No requirements, so setup has nothing to check or install until requirePython replaces it.
    m_setup = std::make_unique<SetupManager>(QList<Requirement *>{});
    m_dataFolder = std::make_unique<DataFolderManager>();
    m_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
    m_pipeline = std::make_unique<PipelineRunner>(*m_folders, *m_network);
    m_copies = std::make_unique<ModelCopies>();
}

WindowServicesTest::~WindowServicesTest() = default;

void WindowServicesTest::requirePython(const QString &title)
{
    Requirement::Operations operations;
    // The check answers with `m_installed`, so it fails until the scripted installation below has
    // run.
    operations.check = [this]() -> QCoro::Task<bool> { co_return m_installed; };
    operations.install = [this](ShellRunner::LineSink log) -> QCoro::Task<bool> {
        ++m_installs;
        log(QStringLiteral("Python wird installiert"));
        m_installed = true;
        co_return true;
    };
    m_requirement = new Requirement(QStringLiteral("python"), title, {}, {}, {}, operations);
    // services() takes `*m_setup` by reference, so this must run before makeWindow; a window built
    // earlier would still point at the replaced setup.
    m_setup = std::make_unique<SetupManager>(QList<Requirement *>{m_requirement});
}

MainViewModel::Services WindowServicesTest::services()
{
    // Each folder search looks only below "nowhere" in the test folder, where nothing has been
    // made.
    return {*m_setup, *m_pipeline, *m_copies, *m_folders, *m_dataFolder, *m_settings, [this](QObject *parent) {
                return new FolderSearch(path(QStringLiteral("nowhere")), nullptr, parent);
            }};
}

MainViewActions::Surroundings WindowServicesTest::quietSurroundings()
{
    MainViewActions::Surroundings s;
    s.dialogs = &m_dialogs;
    // 16 shifted left by 30 is 17179869184 bytes, that is 16 GiB.
    s.physicalMemory = [] { return quint64(16) << 30; };
    s.systemChecks = []() -> QCoro::Task<QList<SystemCheck>> {
        co_return QList<SystemCheck>{SystemCheck::memory(quint64(16) << 30)};
    };
    s.updateProbe = []() -> QCoro::Task<void> { co_return; };
    s.startDataFolder = [] {};
    s.openSoftwareUpdate = [this] { ++m_softwareUpdates; };
    s.home = QDir::homePath();
    return s;
}

WindowTest::~WindowTest() = default;

void WindowTest::makeWindow(MainViewActions::Surroundings surroundings)
{
    // The window comes first because the model and actions take it as their parent.
    m_window = std::make_unique<AppWindow>(*m_settings);
    m_model = new MainViewModel(services(), m_window.get());
    m_actions = new MainViewActions(*m_model, std::move(surroundings), m_window.get());
    m_view = new ContentView(*m_model, *m_actions);
    m_window->setContent(m_view);
}

void WindowTest::TearDown()
{
    // Drops the window, and with it what it parents, at teardown rather than waiting for the
    // fixture's destruction.
    m_window.reset();
}

} // namespace HalvoraTest
