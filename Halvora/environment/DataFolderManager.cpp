/*
 * Moves the base model's cache folder from the home folder's Hugging Face hub into the data
 * folder's hub, then downloads the model if it is still absent. start() works out both hub paths
 * on the main thread, runs migrateCachedModel on a pool thread and keeps its future in
 * m_migration. runStartupWork awaits that future, emits migrationFinished, awaits prefetchModels
 * and emits startupWorkFinished. The copy keeps symbolic links as links. repairLinks then fills in
 * the files behind links that dangle after the copy, taking them from the same relative places in
 * the legacy hub.
 */
#include "DataFolderManager.h"

#include "DataFolder.h"
#include "PythonLookup.h"
#include "ShellRunner.h"
#include "platform/FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace Halvora {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path)
{
    // Paths go through the same local file-system encoding that QFile uses, so names round-trip
    // between Qt and std::filesystem.
    return fs::path(QFile::encodeName(path).toStdString());
}

QString fromNative(const fs::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// `destination` read against the folder holding the link, "." and ".." removed.
QString resolveLinkText(const QString &linkFolder, const QString &destination)
{
    if (QDir::isAbsolutePath(destination))
        return QDir::cleanPath(destination);
    return QDir::cleanPath(linkFolder + QLatin1Char('/') + destination);
}

// Strictly below `folder`, both by name and after following the links on the way, so a
// linked folder inside the cache can't lead the copy somewhere else.
bool liesInside(const QString &path, const QString &folder)
{
    // The trailing slash keeps a sibling such as "/a/bc" from counting as inside "/a/b", and keeps
    // a folder from counting as inside itself.
    const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
    if (!QDir::cleanPath(path).startsWith(base))
        return false;
    // The second check follows links in both paths, so a link inside the copy that leads elsewhere
    // fails even though its name lies below.
    return Files::resolvedPath(path).startsWith(Files::resolvedPath(folder) + QLatin1Char('/'));
}

QStringList symbolicLinksBelow(const QString &folder, bool *started)
{
    QStringList links;
    std::error_code error;
    fs::recursive_directory_iterator it(nativePath(folder), fs::directory_options::skip_permission_denied, error);
    *started = !error;
    if (error)
        return links;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code linkError;
        if (it->is_symlink(linkError) && !linkError)
            links.append(fromNative(it->path()));
    }
    return links;
}

} // namespace

DataFolderManager::DataFolderManager(QObject *parent)
    : QObject(parent)
{
}

QString DataFolderManager::dataHub()
{
    return dataFolderPath() + QLatin1Char('/') + DataFolderNames::huggingFace + QStringLiteral("/hub");
}

QString DataFolderManager::legacyHub()
{
    return QDir::homePath() + QStringLiteral("/.cache/huggingface/hub");
}

QString DataFolderManager::repositoryFolderName(ModelSize size)
{
    return QStringLiteral("models--") + huggingFaceID(size).replace(QLatin1Char('/'), QStringLiteral("--"));
}

bool DataFolderManager::hasCompleteSnapshot(const QString &repositoryFolder)
{
    const QDir snapshots(repositoryFolder + QStringLiteral("/snapshots"));
    const QStringList entries =
        snapshots.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // QFileInfo::exists follows links, so a snapshot whose model file is a dangling link does
        // not count.
        if (QFileInfo::exists(snapshots.filePath(entry) + QStringLiteral("/model.safetensors")))
            return true;
    }
    return false;
}

bool DataFolderManager::isModelCached(ModelSize size, const QString &dataHub)
{
    return hasCompleteSnapshot(dataHub + QLatin1Char('/') + repositoryFolderName(size));
}

void DataFolderManager::migrateCachedModel(const QString &name, const QString &legacyHub, const QString &dataHub)
{
    const QString source = legacyHub + QLatin1Char('/') + name;
    const QString target = dataHub + QLatin1Char('/') + name;
    if (!Files::itemExists(source))
        return;
    // A complete target is kept as it is; an incomplete one is removed so that the copy starts
    // from an empty place.
    if (Files::itemExists(target)) {
        if (hasCompleteSnapshot(target))
            return;
        Files::removeTree(target);
    }
    if (!QDir().mkpath(dataHub) || !Files::copyItem(source, target)
        || !repairLinks(target, dataHub, legacyHub)) {
        // No half copy stays behind to pass for a cached model.
        Files::removeTree(target);
    }
}

bool DataFolderManager::repairLinks(const QString &copy, const QString &dataHub, const QString &legacyHub)
{
    bool started = false;
    const QStringList links = symbolicLinksBelow(copy, &started);
    if (!started)
        return true; // keep the copy as it is

    const QString hubPrefix = QDir::cleanPath(dataHub);
    for (const QString &link : links) {
        std::error_code error;
        const fs::path destinationPath = fs::read_symlink(nativePath(link), error);
        if (error)
            continue;
        const QString destination = fromNative(destinationPath);
        const QString linkFolder = QFileInfo(link).absolutePath();
        const QString resolved = resolveLinkText(linkFolder, destination);
        // Links that already resolve need nothing; only dangling ones are mended.
        if (QFileInfo::exists(resolved))
            continue;

        if (!QDir::cleanPath(link).startsWith(hubPrefix + QLatin1Char('/')))
            continue;
        // Example: data hub "/D/hub", legacy hub "/L/hub", and a link "/D/hub/m/snapshots/s/f"
        // whose text is "../../blobs/b". Then resolved is "/D/hub/m/blobs/b", legacyLink is
        // "/L/hub/m/snapshots/s/f" and legacyTarget is "/L/hub/m/blobs/b", which is copied to
        // resolved.
        const QString legacyLink = QDir::cleanPath(legacyHub) + QDir::cleanPath(link).mid(hubPrefix.size());
        const QString legacyTarget = resolveLinkText(QFileInfo(legacyLink).absolutePath(), destination);
        // Only links within the copy are mended, from within the legacy cache; anything
        // else would write outside the copy or bring in files from elsewhere.
        if (!liesInside(resolved, copy) || !liesInside(legacyTarget, legacyHub))
            continue;

        // The first failed repair ends the walk with false, and migrateCachedModel then removes
        // the whole copy.
        if (!QDir().mkpath(QFileInfo(resolved).absolutePath()))
            return false;
        if (!Files::copyItem(legacyTarget, resolved))
            return false;
    }
    return true;
}

QCoro::Task<void> DataFolderManager::prefetchModels(QString dataHub)
{
    QList<ModelSize> missing;
    for (ModelSize size : allModelSizes) {
        // Only the base model is worth fetching ahead; the others are fetched by the run.
        if (size == ModelSize::base && !isModelCached(size, dataHub))
            missing.append(size);
    }
    if (missing.isEmpty())
        co_return;

    // Without a training interpreter nothing is downloaded.
    const std::optional<QString> python = co_await trainingPython();
    if (!python)
        co_return;

    for (ModelSize size : missing) {
        const QString download = QStringLiteral("from huggingface_hub import snapshot_download; snapshot_download('")
            + huggingFaceID(size)
            + QStringLiteral("', allow_patterns=['*.json', '*.txt', 'model.safetensors'])");
        // The child's result is not checked, and its output goes to an empty line sink.
        ShellRunner::Command fetch{*python, {QStringLiteral("-c"), download}};
        // A failed download leaves the cache as it was; the next start tries again.
        co_await ShellRunner::run(std::move(fetch), {});
    }
}

void DataFolderManager::start()
{
    if (m_running)
        return;
    m_running = true;

    // Both hubs are worked out here on the calling thread, so the pool thread gets only plain
    // strings; dataHub() also creates the data folder.
    const QString data = dataHub();
    const QString legacy = legacyHub();
    const QString name = repositoryFolderName(ModelSize::base);
    // m_migration must be set before runStartupWork starts, because that coroutine copies it
    // straight away.
    m_migration = QtConcurrent::run([name, legacy, data] { migrateCachedModel(name, legacy, data); });
    // The returned task is not awaited; its end is reported only through the signals.
    runStartupWork(data);
}

QCoro::Task<void> DataFolderManager::runStartupWork(QString dataHub)
{
    // The manager may be destroyed while the coroutine is suspended. The guard, and the local copy
    // of the future, keep the code off freed members after each resumption.
    QPointer<DataFolderManager> self(this);
    QFuture<void> migration = m_migration;
    co_await migration;
    if (!self)
        co_return;
    emit migrationFinished();

    co_await prefetchModels(dataHub);
    if (!self)
        co_return;
    // m_running stays true until the download is done, so a start() in between does nothing; after
    // destruction no signal is sent.
    m_running = false;
    emit startupWorkFinished();
}

} // namespace Halvora
