#pragma once

namespace Orv::GP {

// Timers of the calling thread fire as close to their deadline as the system allows. By default
// Linux may fire a sleeping thread's timer up to 50 microseconds late so that wake-ups can be
// grouped; a thread that paces a device with millisecond pauses asks for exact wake-ups instead.
class PreciseTimers {
public:
    static void enableForCurrentThread();
};

}  // namespace Orv::GP
