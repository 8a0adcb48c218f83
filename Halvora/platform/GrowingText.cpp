/*
 * Each construction and each clear() draws the next number from one process-wide atomic counter,
 * so starts get distinct numbers.
 */
#include "GrowingText.h"

#include <atomic>

namespace Halvora {

namespace {

quint64 nextStart()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

GrowingText::GrowingText() : m_start(nextStart()) {}

void GrowingText::clear()
{
    m_text.clear();
    m_start = nextStart();
}

} // namespace Halvora
