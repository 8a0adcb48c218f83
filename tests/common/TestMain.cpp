#include "platform/AppIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>

// Every test process gets its own home folder, settings store, data folder and Trash,
// so no test can touch the real ones.
int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/halvora-test-home-XXXXXX"));
    if (!home.isValid())
        return EXIT_FAILURE;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    // Only the test of the whole app in a real window draws on a (virtual) X server. The
    // others get a screen of a common desktop's size, not Qt's 800 × 600, so that the
    // window fits at its default size as it does for most people; and to its right a
    // laptop's screen, shorter than the window's default and minimum. Qt adds the screens
    // in the order of their names, and the first is the primary one.
    const QString screen = home.filePath(QStringLiteral("screen.json"));
    QFile screenFile(screen);
    if (!screenFile.open(QIODevice::WriteOnly)
        || !screenFile.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200},)"
                             R"({"name": "Laptop", "x": 1920, "y": 0, "width": 1366, "height": 768}]})"))
        return EXIT_FAILURE;
    screenFile.close();
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("HALVORA_REAL_WINDOW")
                                   ? QByteArray("xcb")
                                   : "offscreen:configfile=" + QFile::encodeName(screen));
    qunsetenv("MIREL_CORPUS");
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(home.path() + QStringLiteral("/.local/share"));

    QApplication app(argc, argv);
    Halvora::applyAppIdentity();

    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
