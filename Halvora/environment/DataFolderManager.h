#pragma once

#include "catalog/ModelSize.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace Halvora {

// Prepares the base model in the data folder's Hugging Face cache at start-up: copies it
// from the general cache in the home folder when that has it, then downloads it if it is
// still missing. Every failure is swallowed; the next start tries again.
class DataFolderManager final : public QObject {
    Q_OBJECT

public:
    explicit DataFolderManager(QObject *parent = nullptr);

    // Starts the copy and the download in the background and returns at once. Call on the
    // main thread; a second call while the work runs does nothing.
    void start();

    // The start-up copy into the data hub. A training run awaits it before touching the
    // base model's cache folder, which the copy may still remove or replace. Finished when
    // no copy was started.
    QFuture<void> migration() const { return m_migration; }
    bool isMigrating() const { return m_migration.isRunning(); }

    // The data folder's cache, where the scripts' downloads land.
    static QString dataHub();
    // The general cache of other Hugging Face tools.
    static QString legacyHub();
    // "models--openai--whisper-base" for `base`.
    static QString repositoryFolderName(ModelSize size);

    // Some entry of the repository's "snapshots" folder holds "model.safetensors".
    static bool hasCompleteSnapshot(const QString &repositoryFolder);
    static bool isModelCached(ModelSize size, const QString &dataHub);

    // Copies the repository folder `name` from the legacy hub into the data hub, links
    // kept as links, unless the data hub already holds a complete snapshot. A failed copy
    // leaves nothing behind; the legacy cache is only read. Safe on any thread.
    static void migrateCachedModel(const QString &name, const QString &legacyHub, const QString &dataHub);

    // Fills in the targets of dangling links in `copy` (a repository folder in the data hub)
    // from the same places in the legacy hub. Links that lead out of `copy`, or whose legacy
    // counterpart lies outside the legacy hub, are left as they are. False when a repair
    // failed.
    static bool repairLinks(const QString &copy, const QString &dataHub, const QString &legacyHub);

    // Downloads `base` with the training interpreter when the data hub lacks it. Must be
    // awaited on the main thread.
    static QCoro::Task<void> prefetchModels(QString dataHub);

signals:
    void migrationFinished();
    // The copy and the download are both done.
    void startupWorkFinished();

private:
    QCoro::Task<void> runStartupWork(QString dataHub);

    QFuture<void> m_migration;
    bool m_running = false;
};

} // namespace Halvora
