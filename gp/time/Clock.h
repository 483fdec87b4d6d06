#pragma once

#include <chrono>

namespace Orv::GP {

// The one clock that every pause and time-out of device access and the update reads.
//
// Program time runs on the steady clock, sped up by a factor that simulation may set, so that a
// 5-second pause of the update takes 100 ms at a factor of 50. Sleeps are interruption points
// (gp/thread/Interruption.h), so a worker can be stopped while it waits.
class Clock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    static TimePoint now();
    static void sleepFor(Duration duration);
    static void sleepUntil(TimePoint deadline);

    // The real (wall) duration that a program duration takes at the current factor.
    static Duration toRealDuration(Duration duration);

    // Factor >= 1; program time stays continuous when it changes.
    static void setSpeedUp(double factor);
    static double speedUp();
};

}  // namespace Orv::GP
