#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace Halvora {

// Runs `action` once `shown`'s window has put its first frame on screen: on the event-loop
// turn after the window is first exposed (its first paint happens within that expose), or on
// the next turn when it already is. Work that is not part of the first frame waits here, so
// it never holds the window back. Nothing runs once `context` is gone.
void afterFirstFrame(QWidget *shown, QObject *context, std::function<void()> action);

} // namespace Halvora
