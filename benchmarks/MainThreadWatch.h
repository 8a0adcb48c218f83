#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/types.h>

// Watches the main thread while a benchmark runs: how late the event loop's turns come
// (wall-clock stalls, whatever their cause), and how long the thread sat blocked in a
// system call other than the event loop's own wait — on the disk, a lock, a child — which
// its processor time never shows. A thread of its own samples the main thread's state
// every millisecond; the kernel's scheduler figures add its processor time and the time
// it waited for a free core.
class MainThreadWatch {
public:
    struct Figures {
        qint64 longestStallMs = 0;
        qint64 longestStallEndMs = 0; // since start()
        // Of the longest stall: the thread's own processor time and its wait for a core.
        double longestStallProcessorMs = 0;
        double longestStallRunDelayMs = 0;
        int stallsOver16Ms = 0;
        int stallsOver50Ms = 0;
        double blockedMs = 0;        // in system calls other than the event loop's wait
        double longestBlockedMs = 0; // one stretch blocked in the same call
        double processorMs = 0;
        double runDelayMs = 0;       // runnable, waiting for a free core
        QMap<QString, double> blockedBySystemCall;
    };

    // Must be made on the main thread.
    MainThreadWatch();
    ~MainThreadWatch();

    void start();
    void stop();
    const Figures &figures() const { return m_figures; }
    // "fdatasync 80.1 ms, futex 2.0 ms": where the blocked time went.
    QString blockedSummary() const;

private:
    void sample();

    pid_t m_thread;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sinceStart;
    std::pair<double, double> m_atTick; // processor time and run delay at the last tick
    std::atomic<bool> m_sampling{false};
    std::thread m_sampler;
    Figures m_figures;
    // Sampler's own: the call the thread blocks in now and since when.
    long m_blockedCall = -1;
    double m_blockedSince = 0;
    double m_processorBefore = 0;
    double m_runDelayBefore = 0;
};

// Runs the event loop until `done` holds, looking ten times a second; false after `ms`.
// Between events the thread waits in the loop's own wait, not in short naps as waitUntil
// does, so the watch sees neither the naps' late turns nor their processor time.
bool runEventLoopUntil(const std::function<bool()> &done, int ms);
