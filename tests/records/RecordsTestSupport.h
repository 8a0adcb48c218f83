#pragma once

#include <QDir>
#include <QSettings>

#include "TestSupport.h"

// A temporary folder whose "data" child serves as the app's data folder for the test.
class DataFolderTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        QSettings().setValue(QStringLiteral("dataFolder.path"), path(QStringLiteral("data")));
    }
    void TearDown() override { QSettings().remove(QStringLiteral("dataFolder.path")); }

    QString dataPath(const QString &relative) const
    {
        return path(QStringLiteral("data/") + relative);
    }
    void makeFolder(const QString &relative) const { QDir().mkpath(path(relative)); }
};
