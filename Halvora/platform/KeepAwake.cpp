#include "KeepAwake.h"

#include <utility>

namespace Halvora {

KeepAwake KeepAwake::begin(const QString &reason)
{
    // No sleep inhibitor yet: the run goes on without one.
    Q_UNUSED(reason);
    return KeepAwake();
}

KeepAwake::KeepAwake(std::function<void()> release)
    : m_release(std::move(release))
{
}

KeepAwake::~KeepAwake()
{
    end();
}

KeepAwake::KeepAwake(KeepAwake &&other) noexcept
    : m_release(std::exchange(other.m_release, nullptr))
{
}

KeepAwake &KeepAwake::operator=(KeepAwake &&other) noexcept
{
    if (this != &other) {
        end();
        m_release = std::exchange(other.m_release, nullptr);
    }
    return *this;
}

void KeepAwake::end()
{
    if (auto release = std::exchange(m_release, nullptr))
        release();
}

} // namespace Halvora
