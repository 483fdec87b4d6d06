#pragma once

#include "gp/time/Clock.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace Orv::Soak {

// Ends the soak when a run outlives its bound, even one stuck in a call that never returns: at
// the deadline (program time) it calls the report it was armed with and ends the process with
// the exit code, since a stuck run cannot be unwound.
class SoakWatchdog {
public:
    explicit SoakWatchdog(int exitCode);
    ~SoakWatchdog();
    SoakWatchdog(const SoakWatchdog&) = delete;
    SoakWatchdog& operator=(const SoakWatchdog&) = delete;

    void arm(GP::Clock::TimePoint deadline, std::function<void()> report);
    void disarm();

private:
    void watch();

    const int m_exitCode;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<GP::Clock::TimePoint> m_deadline;
    std::function<void()> m_report;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace Orv::Soak
