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
    // On Linux a "systemd-inhibit" child holds an idle and sleep lock while it lives.
    static KeepAwake begin(const QString &reason);
    // The same with the inhibitor program given; an empty path gives an empty activity.
    static KeepAwake beginWith(const QString &inhibitor, const QString &reason);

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
