#pragma once

#include "gp/time/Clock.h"

#include <memory>

namespace Orv::Keel2 {

// The clock the host side of device access reads: its pauses, time-outs and bounds. The program
// clock (GP::Clock, sped up when the simulator asks for it) unless a context brings another.
class IClock {
public:
    virtual ~IClock() = default;

    virtual GP::Clock::TimePoint now() const = 0;
    // An interruption point (GP::interruptionPoint), as the program clock's sleeps are.
    virtual void sleepUntil(GP::Clock::TimePoint deadline) const = 0;
    // The wall-clock time that a duration of this clock takes, for waits on events.
    virtual GP::Clock::Duration toRealDuration(GP::Clock::Duration duration) const = 0;

    // The program clock, shared.
    static std::shared_ptr<const IClock> program();
};

}  // namespace Orv::Keel2
