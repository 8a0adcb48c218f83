#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Halvora {

// What the cloud service knows about one file or folder. Upload progress is the sum of
// the sizes of the uploaded entries of a folder.
struct CloudItemStatus {
    bool ubiquitous = false;
    // Absent when the service gives no answer for this item.
    std::optional<bool> uploaded;
    // The service's own description of an upload problem.
    std::optional<QString> uploadError;

    friend bool operator==(const CloudItemStatus &, const CloudItemStatus &) = default;
};

// The cloud-sync service behind shared folders: ubiquity, upload state and download
// requests for placeholders (".<name>.icloud"). Implementations are safe to call from
// any thread.
class CloudStatus {
public:
    virtual ~CloudStatus();

    // Absent when the item's values can't be read (for example, nothing exists there).
    virtual std::optional<CloudItemStatus> status(const QString &path) const = 0;
    // Asks the service to bring the file at `path` (its own name, not the placeholder's)
    // onto this Mac. False when the request was refused.
    virtual bool startDownload(const QString &path) = 0;

    // True only when the values can be read and say so.
    bool isUbiquitous(const QString &path) const;
};

// A plain local disk: nothing is ubiquitous, every upload is complete, and there is no
// service to download from.
class LocalCloudStatus final : public CloudStatus {
public:
    std::optional<CloudItemStatus> status(const QString &path) const override;
    bool startDownload(const QString &path) override;
};

// Scriptable stand-in for tests. Items without a script are answered like a local disk.
class FakeCloudStatus final : public CloudStatus {
public:
    std::optional<CloudItemStatus> status(const QString &path) const override;
    bool startDownload(const QString &path) override;

    void setStatus(const QString &path, const CloudItemStatus &status);
    // The item's values can't be read.
    void setUnreadable(const QString &path);
    void setUbiquitous(const QString &path, bool ubiquitous = true);
    void setDownloadRefused(bool refused);
    // Every path passed to startDownload, in call order.
    QStringList downloadRequests() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, std::optional<CloudItemStatus>> m_scripted;
    QStringList m_downloads;
    bool m_downloadRefused = false;
};

// The service in use; a LocalCloudStatus until something else is installed.
std::shared_ptr<CloudStatus> cloudStatus();
// Installs `service`; null restores the local disk.
void setCloudStatus(std::shared_ptr<CloudStatus> service);

} // namespace Halvora
