#pragma once

#include "tools/soak/SoakRun.h"

namespace Orv::Soak {

// Through the whole program on the off-screen window system, as a user goes through it: the
// module starts the wizard, which finds the controller; UPDATE is clicked where it is offered,
// the question after five minutes of waiting for the reboot is answered No, and the screen the
// wizard ends on (with its error code) is checked against the prediction before QUIT or FINISH
// is clicked, which must end the program.
void runThroughWizard(SoakRun& run);

}  // namespace Orv::Soak
