#pragma once

#include "tools/soak/SoakRun.h"

namespace Orv::Soak {

// Through the upgrade logic as a front end drives it: find the controller, switch it into update
// mode, download on the worker, then look for it once a second, ten times, after the result.
// Checks every step against the prediction, the received image against the embedded one, and
// the time against the bound.
void runThroughLogic(SoakRun& run);

}  // namespace Orv::Soak
