/*
 * Polls `done` every 10 ms, running events between checks, until it holds or time expires.
 */
#include "WaitUntil.h"

#include <QDeadlineTimer>
#include <QTest>

namespace HalvoraTest {

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    // Asks once more, so a condition met just as time ran out still counts.
    return done();
}

} // namespace HalvoraTest
