/*
 * Builds RunnerTest's objects in dependency order: settings from an ini file in the test's folder,
 * the folder manager over them, then the runner over the folders and network monitor. The runner's
 * clock reads m_now, and its package cleanup only counts calls in m_cleanups.
 */
#include "PipelineTestSupport.h"

#include <QFile>

namespace HalvoraTest {

RunnerTest::RunnerTest()
{
    m_settings = std::make_unique<Halvora::Settings>(path(QStringLiteral("settings.ini")));
    m_folders = std::make_unique<Halvora::SharedFolderManager>(*m_settings);
    m_runner = std::make_unique<Halvora::PipelineRunner>(*m_folders, m_network);
    m_runner->setClock([this] { return m_now; });
    m_runner->setPackageCleanup([this] { ++m_cleanups; });
}

QDateTime RunnerTest::at(int hour, int minute, int second)
{
    return QDateTime(QDate(2026, 3, 14), QTime(hour, minute, second));
}

void RunnerTest::advance(double seconds)
{
    m_now = m_now.addMSecs(qint64(seconds * 1000));
}

QByteArray RunnerTest::logFileBytes()
{
    m_runner->flushLogFile();
    return m_runner->logFilePath() ? readFile(*m_runner->logFilePath()) : QByteArray();
}

} // namespace HalvoraTest
