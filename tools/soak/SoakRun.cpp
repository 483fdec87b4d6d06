/*
 * Keeps the record of one simulated update and decides whether it passed. The constructor sets the
 * deadline from the start time and arms the watchdog; the code driving the run notes problems as
 * it goes and ends with finish(), which adds a missed deadline and prints the report on failure.
 * The problem list is shared with the watchdog's thread, so it is touched only under the mutex.
 */
#include "tools/soak/SoakRun.h"

#include <chrono>
#include <cstdio>

namespace Orv::Soak {

namespace {

// A watchdog reaching the deadline means the run is stuck; it gives the run this much longer to
// end by itself and report what it saw.
constexpr GP::Clock::Duration kWatchdogGrace = std::chrono::seconds(30);

std::string seconds(GP::Clock::Duration duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(duration).count());
    return text;
}

}  // namespace

SoakRun::SoakRun(const char* phase, int number, const SoakScenario& scenario, double timeScale, SoakWatchdog& watchdog,
                 std::ostream& out, GP::Clock::Duration bound)
    : m_phase(phase),
      m_number(number),
      m_scenario(scenario),
      m_simulation({scenario.config}, timeScale),
      m_watchdog(watchdog),
      m_out(out),
      m_start(GP::Clock::now()),
      m_deadline(m_start + bound) {
    m_watchdog.arm(m_deadline + kWatchdogGrace, [this] {
        report("stuck: no end " + seconds(GP::Clock::now() - m_start) +
               " (program time) after the start, the bound being " + seconds(m_deadline - m_start));
    });
}

// Must disarm before the members go, since the armed report captures this object. A watchdog
// already reporting holds its own lock, so disarm() waits here meanwhile.
SoakRun::~SoakRun() { m_watchdog.disarm(); }

void SoakRun::problem(std::string text) {
    std::lock_guard lock(m_mutex);
    m_problems.push_back(std::move(text));
}

bool SoakRun::finish() {
    std::string last;
    if (GP::Clock::now() > m_deadline) {
        last = "took " + seconds(GP::Clock::now() - m_start) + " (program time), more than its bound of " +
               seconds(m_deadline - m_start);
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_problems.empty() && last.empty()) return true;
    }
    // Called after the lock's scope has ended: report() takes the same non-recursive mutex and
    // would deadlock inside it.
    report(last);
    return false;
}

void SoakRun::report(const std::string& last) const {
    std::lock_guard lock(m_mutex);
    m_out << "FAILED " << m_phase << " run " << m_number << " (fault " << m_scenario.faultName << ")\n";
    for (const std::string& text : m_problems) m_out << "  " << text << "\n";
    if (!last.empty()) m_out << "  " << last << "\n";
    m_out << "  controller: --simulate " << m_scenario.description << "\n  request log:\n";
    m_simulation.writeRequestLog(m_out);
    m_out.flush();
}

}  // namespace Orv::Soak
