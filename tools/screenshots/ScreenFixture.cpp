/*
 * Builds the set of app services that one screenshot is drawn from and hands them out by
 * reference. All of them are rooted in a QTemporaryDir, so nothing touches the machine's real
 * settings. It also supplies fixed sample text that the screen builders share: a long name and a
 * training log. The constructor creates the services in dependency order, and they are destroyed
 * in reverse member order, with the temporary folder last.
 */
#include "ScreenFixture.h"

#include "environment/DataFolderManager.h"
#include "environment/NetworkMonitor.h"
#include "environment/RequirementTable.h"
#include "environment/SetupManager.h"
#include "mainwindow/ModelCopies.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"

#include "ManagerUnderTest.h"

#include <QDir>

using namespace Halvora;

namespace Screenshots {

ScreenFixture::ScreenFixture()
{
    // m_home is declared before every pointer member, so the temporary folder already exists when
    // the settings file path inside it is formed here.
    m_settings = std::make_unique<Settings>(m_home.filePath(QStringLiteral("folders.ini")));
    // Must come after m_settings, which it dereferences. Likewise the pipeline below needs the
    // shared-folder manager and the network monitor to be built already.
    m_sharedFolder = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
    m_setup = std::make_unique<SetupManager>(RequirementTable::make({}, nullptr));
    m_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
    m_pipeline = std::make_unique<PipelineRunner>(*m_sharedFolder, *m_network);
    m_copies = std::make_unique<ModelCopies>();
    m_dataFolder = std::make_unique<DataFolderManager>();
}

// Defined here rather than inline in the header, so that unique_ptr can delete the
// forward-declared types, which are complete only in this file.
ScreenFixture::~ScreenFixture() = default;

QString ScreenFixture::userHome()
{
    // Returns the process's home directory as Qt reports it, not the fixture's temporary m_home.
    return QDir::homePath();
}

QString ScreenFixture::longName()
{
    return QString(100, QChar(0x00D6));
}

void ScreenFixture::setSetupReady(bool ready)
{
    // Sets the same status on each requirement; an empty requirement list leaves nothing to
    // change.
    for (Requirement *requirement : m_setup->requirements())
        requirement->setStatus(ready ? RequirementStatus::ready() : RequirementStatus::missing());
}

QString ScreenFixture::sampleLog(int lines)
{
    QString log = QStringLiteral("Training Ilse-V4 (small) gestartet\n"
                                 "Aufnahmen werden aufbereitet …\n"
                                 "1.051 Aufnahmen, davon 120 nur zum Prüfen\n"
                                 "Sprachmodell wird trainiert …\n");
    // Line i gets epoch (i-1)/40+1, step i*25 and loss 0.9/(1+0.05i) with four decimals. So i=1
    // gives epoch 1, step 25, loss 0.8571; i=40 gives step 1000, loss 0.3000; i=41 starts epoch 2.
    // With lines of zero or less, only the four opening lines and the closing line remain.
    for (int i = 1; i <= lines; ++i) {
        log += QStringLiteral("Epoche %1/8  Schritt %2  Verlust %3  Lernrate 1.0e-05\n")
                   .arg((i - 1) / 40 + 1)
                   .arg(i * 25)
                   .arg(0.9 / (1 + i * 0.05), 0, 'f', 4);
    }
    log += QStringLiteral("Fehlerquote Prüfliste: 7.4 % – ein langer Satz, der zeigt, dass lange Zeilen an der "
                          "Breite des Fensters umbrechen und nie seitlich geschoben werden müssen.\n");
    return log;
}

} // namespace Screenshots
