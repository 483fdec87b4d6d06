#pragma once

#include "gp/GpPlatform.h"

namespace Orv::GP {

// Timers of the calling thread fire as close to their deadline as the system allows. By default
// Linux may fire a sleeping thread's timer up to 50 microseconds late so that wake-ups can be
// grouped, and Windows wakes a waiting thread on its clock tick (15.6 ms unless a program asks for
// less); a thread that paces a device with millisecond pauses asks for exact wake-ups instead.
// enablePreciseTimersForCurrentThread of the platform (gp/GpPlatform.h).
class PreciseTimers {
public:
    static bool enableForCurrentThread() { return enablePreciseTimersForCurrentThread(); }
};

}  // namespace Orv::GP
