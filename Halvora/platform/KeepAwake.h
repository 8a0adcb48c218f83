#pragma once

#include <QString>

#include <functional>

namespace Halvora {

// Keeps the machine from idle sleep while a long job runs. The activity ends with end()
// or when the last owner goes away, whichever comes first, and only once.
class KeepAwake {
public:
    // Begins an activity for user-initiated work, naming `reason` where the system shows
    // it. Never fails: without a way to hold the machine awake the activity is empty.
    static KeepAwake begin(const QString &reason);

    // An empty activity; ending it does nothing.
    KeepAwake() = default;
    // An activity that `release` ends.
    explicit KeepAwake(std::function<void()> release);
    ~KeepAwake();

    KeepAwake(KeepAwake &&other) noexcept;
    KeepAwake &operator=(KeepAwake &&other) noexcept;
    KeepAwake(const KeepAwake &) = delete;
    KeepAwake &operator=(const KeepAwake &) = delete;

    void end();
    bool isActive() const { return bool(m_release); }

private:
    std::function<void()> m_release;
};

} // namespace Halvora
