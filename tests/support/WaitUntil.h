#pragma once

#include <functional>

namespace HalvoraTest {

// Runs the event loop until `done` holds or `ms` have passed; whether it holds at the end.
bool waitUntil(const std::function<bool()> &done, int ms = 10000);

} // namespace HalvoraTest
