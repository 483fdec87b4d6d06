#include "tools/soak/SoakWatchdog.h"

#include <cstdio>
#include <cstdlib>

namespace Orv::Soak {

namespace {
using namespace std::chrono_literals;
// How often the watchdog looks at the program clock, whose speed may change meanwhile.
constexpr auto kLookPeriod = 50ms;
}  // namespace

SoakWatchdog::SoakWatchdog(int exitCode) : m_exitCode(exitCode), m_thread([this] { watch(); }) {}

SoakWatchdog::~SoakWatchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SoakWatchdog::arm(GP::Clock::TimePoint deadline, std::function<void()> report) {
    std::lock_guard lock(m_mutex);
    m_deadline = deadline;
    m_report = std::move(report);
}

void SoakWatchdog::disarm() {
    std::lock_guard lock(m_mutex);
    m_deadline.reset();
    m_report = nullptr;
}

void SoakWatchdog::watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_changed.wait_for(lock, kLookPeriod);
        if (m_deadline && GP::Clock::now() >= *m_deadline) {
            if (m_report) m_report();
            std::fflush(nullptr);
            // The stuck run holds threads and devices that cannot be unwound.
            std::_Exit(m_exitCode);
        }
    }
}

}  // namespace Orv::Soak
