#include "gp/GpPlatform.h"

#include <sys/prctl.h>

namespace Orv::GP {

namespace {

constexpr unsigned long kSmallestTimerSlackNanoseconds = 1;

}  // namespace

// The timer slack is the thread's own and ends with it.
bool enablePreciseTimersForCurrentThread() {
    // One nanosecond is the smallest slack; 0 would restore the default.
    return ::prctl(PR_SET_TIMERSLACK, kSmallestTimerSlackNanoseconds, 0UL, 0UL, 0UL) == 0;
}

}  // namespace Orv::GP
