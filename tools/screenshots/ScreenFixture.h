#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Halvora {
class DataFolderManager;
class ModelCopies;
class NetworkMonitor;
class PipelineRunner;
class SetupManager;
class Settings;
}

namespace HalvoraTest {
class ManagerUnderTest;
}

namespace Screenshots {

// The services one screen is drawn from, over a temporary home folder: the screens see
// only what a screen's builder puts into them. Paths inside it are shown through the
// readable-path rules, never as the machine's own home.
class ScreenFixture {
public:
    ScreenFixture();
    ~ScreenFixture();

    QString home() const { return m_home.path(); }
    // The home folder the readable paths start from: the executable's own temporary one.
    static QString userHome();
    // A person's name as long as the phone lets one be: a hundred "Ö", 200 bytes and no
    // place to break a line.
    static QString longName();

    Halvora::SetupManager &setup() const { return *m_setup; }
    HalvoraTest::ManagerUnderTest &sharedFolder() const { return *m_sharedFolder; }
    Halvora::PipelineRunner &pipeline() const { return *m_pipeline; }
    Halvora::ModelCopies &modelCopies() const { return *m_copies; }
    Halvora::Settings &settings() const { return *m_settings; }
    Halvora::DataFolderManager &dataFolder() const { return *m_dataFolder; }
    Halvora::NetworkMonitor &network() const { return *m_network; }

    // Every requirement ready (or every one missing).
    void setSetupReady(bool ready);
    // A run log of `lines` lines of training output as the scripts write them.
    static QString sampleLog(int lines);

private:
    QTemporaryDir m_home;
    std::unique_ptr<Halvora::Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_sharedFolder;
    std::unique_ptr<Halvora::SetupManager> m_setup;
    std::unique_ptr<Halvora::NetworkMonitor> m_network;
    std::unique_ptr<Halvora::PipelineRunner> m_pipeline;
    std::unique_ptr<Halvora::ModelCopies> m_copies;
    std::unique_ptr<Halvora::DataFolderManager> m_dataFolder;
};

} // namespace Screenshots
