/*
 * Holds the process-wide cloud service, created lazily as a local-disk answer and replaceable
 * under a mutex. A scriptable test service keeps its scripts and download requests under its own
 * mutex, so any thread may call it.
 */
#include "CloudStatus.h"

#include "FileServices.h"

#include <QMutexLocker>

namespace Halvora {

namespace {

// Guards g_service, so cloudStatus and setCloudStatus may race from any thread.
QMutex g_serviceMutex;
std::shared_ptr<CloudStatus> g_service;

} // namespace

CloudStatus::~CloudStatus() = default;

bool CloudStatus::isUbiquitous(const QString &path) const
{
    const std::optional<CloudItemStatus> values = status(path);
    return values && values->ubiquitous;
}

std::optional<CloudItemStatus> LocalCloudStatus::status(const QString &path) const
{
    // A missing item has no values. An existing one is not ubiquitous and counts as uploaded.
    if (!Files::itemExists(path))
        return std::nullopt;
    CloudItemStatus values;
    values.uploaded = true;
    return values;
}

bool LocalCloudStatus::startDownload(const QString &)
{
    // There is no service to download from, so every request is refused.
    return false;
}

std::optional<CloudItemStatus> FakeCloudStatus::status(const QString &path) const
{
    {
        QMutexLocker lock(&m_mutex);
        // Keys are standardized paths, so differently written paths to one item share a script.
        const auto it = m_scripted.constFind(Files::standardizedPath(path));
        if (it != m_scripted.cend())
            return *it;
    }
    return LocalCloudStatus().status(path);
}

bool FakeCloudStatus::startDownload(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    // Each request is recorded even when it is refused.
    m_downloads.append(path);
    return !m_downloadRefused;
}

void FakeCloudStatus::setStatus(const QString &path, const CloudItemStatus &status)
{
    QMutexLocker lock(&m_mutex);
    m_scripted.insert(Files::standardizedPath(path), status);
}

void FakeCloudStatus::setUnreadable(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_scripted.insert(Files::standardizedPath(path), std::nullopt);
}

void FakeCloudStatus::setUbiquitous(const QString &path, bool ubiquitous)
{
    CloudItemStatus values;
    values.ubiquitous = ubiquitous;
    // uploaded is true, so a ubiquitous item counts as fully uploaded unless a script says
    // otherwise.
    values.uploaded = true;
    setStatus(path, values);
}

void FakeCloudStatus::setDownloadRefused(bool refused)
{
    QMutexLocker lock(&m_mutex);
    m_downloadRefused = refused;
}

QStringList FakeCloudStatus::downloadRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_downloads;
}

std::shared_ptr<CloudStatus> cloudStatus()
{
    QMutexLocker lock(&g_serviceMutex);
    // After setCloudStatus(nullptr), the next call creates a fresh LocalCloudStatus.
    if (!g_service)
        g_service = std::make_shared<LocalCloudStatus>();
    return g_service;
}

void setCloudStatus(std::shared_ptr<CloudStatus> service)
{
    QMutexLocker lock(&g_serviceMutex);
    g_service = std::move(service);
}

} // namespace Halvora
