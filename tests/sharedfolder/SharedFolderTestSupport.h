#pragma once

#include "ManagerUnderTest.h"

#include "TestSupport.h"

#include "platform/Settings.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace HalvoraTest {

// A temporary folder with a settings store of its own for each test. The store lies beside
// the folder, so what a test finds in the folder is what the phone and the scans left there,
// never a save that is still going on.
class SharedFolderTest : public TempDirTest {
protected:
    QString settingsPath() const;
    // The raw store, to arrange and inspect stored values as another program would.
    std::unique_ptr<QSettings> settings() const;
    // The typed settings over the same file, which the managers of the test share.
    Halvora::Settings &typedSettings() const;
    std::unique_ptr<ManagerUnderTest> makeManager() const;
    // Creates the folder and returns its path.
    QString makeFolder(const QString &relative) const;
    // Writes a file with the given modification date (UTC).
    void writeFileAt(const QString &relative, const QByteArray &contents, const QDateTime &modified) const;

private:
    QTemporaryDir m_settingsDir;
    mutable std::unique_ptr<Halvora::Settings> m_typedSettings;
};

QDateTime utc(int year, int month, int day, int hour = 12);

// The paths of every item with this name in the test home's Trash.
QStringList trashedItemsNamed(const QString &name);

// A watch delay longer than any test: the scans the watch asks for wait for the test.
inline constexpr std::chrono::milliseconds heldBackWatch = std::chrono::hours(1);

// For a started manager whose watch holds its scans back (setWatchDelay): lets each scan the
// watch asks for go at once, one after the other, until the changes on disk ask for no more.
// How many ran, at most `limit`. Counts no time, so a busy machine gives the same answer.
int watchedScansUntilQuiet(ManagerUnderTest &manager, int limit = 5);

} // namespace HalvoraTest
