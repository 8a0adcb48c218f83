#pragma once

#include "sharedfolder/FolderLister.h"

#include <QStringList>

#include <condition_variable>
#include <mutex>

namespace HalvoraTest {

// The local disk, with the listing of one folder held back until the test opens the gate,
// so that a search is reliably still running: a scan that finishes before it is awaited
// goes on without a pause.
class GatedLister final : public Halvora::FolderLister {
public:
    explicit GatedLister(QString heldFolder)
        : m_heldFolder(std::move(heldFolder))
    {
    }

    void setOpen(bool open)
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = open;
        }
        m_changed.notify_all();
    }

    std::optional<QList<Halvora::FolderEntry>> list(const QString &folder) const override
    {
        {
            std::unique_lock lock(m_mutex);
            if (folder == m_heldFolder)
                m_changed.wait(lock, [this] { return m_open; });
            m_listed.append(folder);
        }
        return m_disk.list(folder);
    }

    // Every folder listed so far, in order.
    QStringList listed() const
    {
        std::lock_guard lock(m_mutex);
        return m_listed;
    }

private:
    Halvora::LocalFolderLister m_disk;
    const QString m_heldFolder;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_open = false;
    mutable QStringList m_listed;
};

} // namespace HalvoraTest
