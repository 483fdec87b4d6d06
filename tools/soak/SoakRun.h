#pragma once

#include "app/console/SimulatedControllers.h"
#include "tools/soak/SoakScenario.h"
#include "tools/soak/SoakWatchdog.h"

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace Orv::Soak {

// One simulated update of the soak: the controller of a scenario plugged into its own simulated
// bus, the watchdog armed with the scenario's bound, and what the run found wrong. A failed run
// prints the problems, the controller's description and the request log of the bus.
class SoakRun {
public:
    SoakRun(const char* phase, int number, const SoakScenario& scenario, double timeScale, SoakWatchdog& watchdog,
            std::ostream& out, GP::Clock::Duration bound);
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    const SoakScenario& scenario() const { return m_scenario; }
    const Keel2::SimArdenQ32& controller() const { return *m_simulation.bus().controllers().front(); }
    GP::Clock::TimePoint deadline() const { return m_deadline; }
    bool pastDeadline() const { return GP::Clock::now() >= m_deadline; }

    // Notes what went wrong; the run goes on, so that one run can show several problems.
    void problem(std::string text);
    // True when nothing went wrong; otherwise prints the report first.
    bool finish();

private:
    // Prints the problems noted so far, with the one given, the description and the request log.
    void report(const std::string& last) const;

    const char* m_phase;
    int m_number;
    const SoakScenario& m_scenario;
    SimulatedControllers m_simulation;
    SoakWatchdog& m_watchdog;
    std::ostream& m_out;
    GP::Clock::TimePoint m_start;
    GP::Clock::TimePoint m_deadline;
    // Guarded: a watchdog that finds the run stuck reports them from its own thread.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_problems;
};

}  // namespace Orv::Soak
