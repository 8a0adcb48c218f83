#pragma once

#include <memory>

namespace Halvora {

// The handle of a running background job on the main thread (the upload watch). The job
// looks at isCancelled() at each of its waits and ends there once cancel() was called.
class TaskHandle {
public:
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

using TaskHandlePointer = std::shared_ptr<TaskHandle>;

} // namespace Halvora
