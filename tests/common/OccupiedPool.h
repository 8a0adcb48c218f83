#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace HalvoraTest {

// Every thread of the global pool waits until the object goes: work started meanwhile
// queues behind, so a test sees what the main thread does before that work has run.
class OccupiedPool {
public:
    OccupiedPool()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i)
            pool->start([release = m_release] { release->acquire(); });
    }
    ~OccupiedPool() { m_release->release(m_threads); }
    OccupiedPool(const OccupiedPool &) = delete;
    OccupiedPool &operator=(const OccupiedPool &) = delete;

private:
    // Shared with the waiting threads, which may still be inside acquire() as this goes.
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
    int m_threads = 0;
};

} // namespace HalvoraTest
