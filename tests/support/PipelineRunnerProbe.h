#pragma once

#include "pipeline/PipelineRunner.h"

#include <QObject>

#include <type_traits>
#include <utility>

namespace Halvora {

// The one way for tests and screenshots to put a runner into a state as a run would have
// left it, through the runner's own update path, so its `changed` follows as in the app.
class PipelineRunnerProbe {
public:
    template<typename T>
    static void set(PipelineRunner &runner, T PipelineState::*field, std::type_identity_t<T> value)
    {
        runner.set(field, std::move(value));
    }
    // As a child of a run would be recorded when it starts.
    static void setCurrentProcess(PipelineRunner &runner, QProcess *process) { runner.setCurrentProcess(process); }
};

// Counts the runner's change notices that name `field`.
class PipelineChangeCounter {
public:
    PipelineChangeCounter(PipelineRunner &runner, PipelineState::Field field)
    {
        m_connection = QObject::connect(&runner, &PipelineRunner::changed, [this, field](PipelineState::Fields fields) {
            if (fields.testFlag(field))
                ++m_count;
        });
    }
    ~PipelineChangeCounter() { QObject::disconnect(m_connection); }
    PipelineChangeCounter(const PipelineChangeCounter &) = delete;
    PipelineChangeCounter &operator=(const PipelineChangeCounter &) = delete;

    int count() const { return m_count; }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

} // namespace Halvora
