/*
 * Gives every fuzz target a private process environment. It makes a temporary home, in /dev/shm
 * when that is a writable folder. It points HOME and the XDG folders into that home, selects the
 * offscreen platform, turns on test-mode standard paths, filters messages and starts one
 * QCoreApplication. setUp must run before anything else, because home(), pathInHome() and the
 * input writers all build on g_home, which stays empty until then.
 */
#include "FuzzSupport.h"

#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace HalvoraFuzz {

namespace {

// Canonical path of the temporary home; every path the helpers return starts with it.
QString g_home;

// Warnings about bad input are expected by the thousand; only fatal messages are shown.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped; only critical and fatal ones reach stderr.
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

} // namespace

void setUp(int *argc, char ***argv)
{
    // Kept for the whole process: libFuzzer leaves through exit().
    // Memory-backed when there is such a folder: the targets write and remove files on
    // every run, and a disk would make them a few times slower.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString parent = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    // Static, so the folder lives until the process exits and is removed then; QTemporaryDir
    // replaces the X's with random characters.
    static QTemporaryDir folder(parent + QStringLiteral("/halvora-fuzz-home-XXXXXX"));
    if (!folder.isValid())
        fail("no temporary home");
    // Canonical, so paths built from it match the canonical paths isInside compares, even when the
    // temporary folder lies behind a link.
    g_home = QFileInfo(folder.path()).canonicalFilePath();
    const QByteArray root = QFile::encodeName(g_home);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_RUNTIME_DIR", root + "/.runtime");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Unset so a value from the calling shell can't reach the targets.
    qunsetenv("MIREL_CORPUS");
    QStandardPaths::setTestModeEnabled(true);
    for (const char *sub : {"/.config", "/.local/share", "/.cache", "/.runtime"})
        QDir().mkpath(g_home + QLatin1String(sub));
    // The XDG base directory rules require the runtime folder to be owner-only (0700).
    QFile::setPermissions(g_home + QStringLiteral("/.runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Installed before the application is constructed, so messages from its start-up are filtered
    // too.
    qInstallMessageHandler(quietMessages);
    static QCoreApplication app(*argc, *argv);
    Halvora::applyAppIdentity();
}

QString home()
{
    return g_home;
}

QString pathInHome(const QString &relative)
{
    const QString path = g_home + QLatin1Char('/') + relative;
    // Only the parent folders are created. Targets ask for "folder/x" and chop two characters to
    // get a folder that exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void writeInput(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // An open failure or a short write both abort. An empty input writes zero bytes and passes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("can't write the input file", path);
}

void writeInputAlone(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Deletes the whole parent folder, so it must hold nothing else that is needed.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    writeInput(path, bytes);
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    // abort() rather than exit(), so libFuzzer treats the run as a crash and keeps the input.
    std::abort();
}

bool isInside(const QString &path, const QString &folder)
{
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    QString resolved = QFileInfo(path).canonicalFilePath();
    // A path that doesn't exist has no canonical form; the cleaned absolute path is used instead,
    // and links in it are not resolved.
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // An empty result means the folder doesn't exist, so nothing is inside it. The appended '/'
    // keeps "/a/bc" from counting as inside "/a/b".
    return !resolvedFolder.isEmpty()
        && (resolved == resolvedFolder || resolved.startsWith(resolvedFolder + QLatin1Char('/')));
}

} // namespace HalvoraFuzz
