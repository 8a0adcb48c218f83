/*
 * Test helpers that give each shared-folder test its own settings file in a temporary folder, with
 * one typed settings object that every manager from makeManager shares and that settings() flushes
 * before the raw store is read. Other helpers create folders, write files with a fixed
 * modification time, find items by name in the home folder's Trash, and run the held-back watch
 * scans one at a time until nothing more is asked for.
 */
#include "SharedFolderTestSupport.h"

#include "SharedFolderFixture.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>

namespace HalvoraTest {

QString SharedFolderTest::settingsPath() const
{
    return m_settingsDir.filePath(QStringLiteral("settings.ini"));
}

std::unique_ptr<QSettings> SharedFolderTest::settings() const
{
    // What the managers changed is saved on a thread of its own: on disk only after this.
    if (m_typedSettings)
        m_typedSettings->sync();
    return std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
}

// Created on first use and then kept, so every manager of a test shares one object, and settings()
// can flush exactly that one.
Halvora::Settings &SharedFolderTest::typedSettings() const
{
    if (!m_typedSettings)
        m_typedSettings = std::make_unique<Halvora::Settings>(settingsPath());
    return *m_typedSettings;
}

std::unique_ptr<ManagerUnderTest> SharedFolderTest::makeManager() const
{
    return std::make_unique<ManagerUnderTest>(typedSettings());
}

QString SharedFolderTest::makeFolder(const QString &relative) const
{
    QDir().mkpath(path(relative));
    return path(relative);
}

// The time is set only after the contents are written, because writing them would move the
// modification time to now.
void SharedFolderTest::writeFileAt(const QString &relative, const QByteArray &contents, const QDateTime &modified) const
{
    writeFile(path(relative), contents);
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QDateTime utc(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// Walks the whole home tree, hidden entries included, and keeps only paths that contain a
// "/Trash/files/" segment and whose last name matches exactly.
QStringList trashedItemsNamed(const QString &name)
{
    QStringList found;
    QDirIterator it(QDir::homePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = it.next();
        if (item.contains(QLatin1String("/Trash/files/")) && it.fileName() == name)
            found.append(item);
    }
    return found;
}

// The return value is how often scanWanted fired. Each pass forces the pending scan with zero
// delay, then waits until the signal count rises and the statistics settle. A pass with no scan
// pending, or a failed wait, ends the loop early.
int watchedScansUntilQuiet(ManagerUnderTest &manager, int limit)
{
    Halvora::FolderWatch &watch = manager.folderWatch();
    QSignalSpy wanted(&watch, &Halvora::FolderWatch::scanWanted);
    while (wanted.count() < limit) {
        // The kernel queues a change's event while the change is made: one pass of the event
        // loop hands over all that the last scan, or the test, changed.
        QCoreApplication::processEvents();
        if (!watch.isScanPending())
            break;
        const qsizetype asked = wanted.count();
        watch.scanWithin(0);
        if (!waitUntil([&wanted, asked] { return wanted.count() > asked; }) || !settleStatistics(manager))
            break;
    }
    return int(wanted.count());
}

} // namespace HalvoraTest
