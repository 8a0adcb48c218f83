#pragma once

#include <functional>
#include <memory>

class QSettings;
class QThread;

namespace Halvora {

// Applies the changes of one settings store on a thread of its own, so that whoever
// changes a setting never waits for the disk: Qt rewrites the whole file and flushes it to
// disk on every save. Changes are applied in the order given, and those that arrive
// together are saved in one rewrite. The thread starts with the first change, so a store
// that is only read costs none. Used from the thread that made it.
class SettingsWriter {
public:
    using Job = std::function<void(QSettings &)>;

    explicit SettingsWriter(std::unique_ptr<QSettings> store);
    // Saves every change still pending, then ends the thread.
    ~SettingsWriter();

    // Applies `change` to the store after every change before it; returns at once.
    void change(Job change);
    // Saves every change given so far, then runs `job` on the store; waits for both.
    void saveAndRun(const Job &job);

private:
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<QThread> m_thread;
};

} // namespace Halvora
