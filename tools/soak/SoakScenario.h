#pragma once

#include "gp/time/Clock.h"
#include "keel2/drivers/sim/SimDeviceConfig.h"

#include <cstdint>
#include <random>
#include <string>

namespace Orv::Soak {

// What one simulated update must end in, worked out from the controller's description alone.
struct SoakPrediction {
    // The wizard offers no update: the installed revision is the newest or newer.
    bool upToDate = false;
    // The switch into update mode succeeds (a controller plugged in in DFU mode needs none).
    bool entersUpdateMode = false;
    // The switch fails because there is no image for the controller's variant: the controller
    // is never switched, or is back in run-time mode.
    bool noImage = false;
    // The worker's result (an UpdateResultCode).
    int32_t result = 0;
    // After the reboot the controller is found again, by its serial number or else by its port,
    // with the new revision.
    bool comesBackUpdated = false;
};

// One randomised controller: its description as `--simulate` takes it, the fault it carries (or
// none), what the update must end in, and how long it may take at most, in program time.
struct SoakScenario {
    std::string description;
    Keel2::SimDeviceConfig config;
    std::string faultName;      // "none" without a fault; a block fault names its block
    bool faultStrikes = false;  // a block fault lies within the image, a mode fault in its mode
    SoakPrediction predicted;
    GP::Clock::Duration logicBound{};
    GP::Clock::Duration wizardBound{};

    // Draws the next controller from the generator: variant and revision, mode, transfer size,
    // poll time and busy count, manifestation kind, detach time-out, reboot time and at most one
    // fault with its position.
    static SoakScenario draw(std::mt19937_64& random);
    // What a controller of this description must end in, and the bounds, for a description
    // drawn or written by hand.
    static SoakScenario describe(std::string description, Keel2::SimDeviceConfig config);
};

}  // namespace Orv::Soak
