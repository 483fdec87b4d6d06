#include "gp/time/PreciseTimers.h"

#include <sys/prctl.h>

namespace Orv::GP {

void PreciseTimers::enableForCurrentThread() {
    // One nanosecond is the smallest slack; 0 would restore the default.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

}  // namespace Orv::GP
