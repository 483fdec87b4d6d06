/*
 * Takes one simulated controller through a whole update with the upgrade logic: find it, switch it
 * into update mode, run the worker, then look for it again. Each stage is held against the
 * scenario's prediction, and differences go to run.problem instead of a return value. A stage that
 * leaves nothing further to test ends the run early.
 */
#include "tools/soak/LogicSoakRun.h"

#include "app/console/SimulatedControllers.h"
#include "app/firmware/FirmwareImages.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"

#include <string>

namespace Orv::Soak {

namespace {

using namespace std::chrono_literals;

// How often the run looks at the worker's result, and how it looks for the controller after it.
constexpr auto kResultLookPeriod = 40ms;
// With the period below, the search sleeps for at most 10 x 1 s, plus the time the checks
// themselves take.
constexpr int kFindAgainChecks = 10;
constexpr auto kFindAgainPeriod = 1s;

std::string yesNo(bool value) { return value ? "yes" : "no"; }

// Compares length and content together, so a truncated image fails as well as an altered one.
// Having no embedded image for the variant is also a problem; that test comes first because the
// comparison reads through the optional.
void checkReceivedImage(SoakRun& run) {
    const std::optional<FirmwareImage> image =
        firmwareImageFor(SimulatedControllers::variantCode(run.scenario().config));
    const std::vector<uint8_t> received = run.controller().receivedImage();
    if (!image || received != std::vector<uint8_t>(image->data, image->data + image->size)) {
        run.problem("the controller holds " + std::to_string(received.size()) +
                    " bytes that are not the embedded image");
    }
}

}  // namespace

void runThroughLogic(SoakRun& run) {
    const SoakPrediction& predicted = run.scenario().predicted;
    const Keel2::SimDeviceConfig& config = run.scenario().config;
    LumoUpdaterUpgradeLogic logic;
    if (!logic.findDevice()) {
        run.problem("the controller was not found");
        return;
    }
    logic.chooseSerialNumber(config.serial);
    const bool entered = logic.enterUpdateMode();
    if (entered != predicted.entersUpdateMode) {
        run.problem("switch into update mode: " + yesNo(entered) + ", predicted " + yesNo(predicted.entersUpdateMode));
    }
    // Ends the run even when the refusal was predicted; in that case no problem has been noted.
    if (!entered) return;

    UpdateResult result;
    if (!logic.startUpdate(result)) {
        run.problem("the worker did not start: " + std::to_string(result.load()));
        return;
    }
    // Three things end the wait: a result, the worker's end, or the deadline. Watching the worker
    // too means one that ends without leaving a result does not hold the run until the deadline.
    while (result == UpdateResultCode::kRunning && !logic.hasWorkerEnded() && !run.pastDeadline()) {
        GP::Clock::sleepFor(kResultLookPeriod);
    }
    if (result != predicted.result) {
        run.problem("result " + std::to_string(result.load()) + ", predicted " + std::to_string(predicted.result));
    }
    if (result == UpdateResultCode::kRunning) return;  // stuck: the logic's end stops the worker
    if (result == UpdateResultCode::kDone) checkReceivedImage(run);

    bool back = false;
    for (int check = 0; check < kFindAgainChecks && !back; ++check) {
        back = logic.findDevice();
        if (!back) GP::Clock::sleepFor(kFindAgainPeriod);
    }
    // The revision expected after an update: afterRevision if the scenario sets one, otherwise the
    // starting revision, which then has to be unchanged.
    const uint16_t newest = config.afterRevision.value_or(config.revision);
    if (predicted.comesBackUpdated) {
        // Tested first so that the device's revision and mode are compared only after it was found
        // again.
        if (!back) {
            run.problem("the controller did not come back");
        } else if (logic.device().info().revision != newest ||
                   logic.device().mode() != Keel2::DFUDevice::kModeRuntime) {
            run.problem("back at revision " + std::to_string(logic.device().info().revision) + " in mode " +
                        std::to_string(logic.device().mode()) + ", not at " + std::to_string(newest) +
                        " in run-time mode");
        }
    } else if (back && logic.device().info().revision != config.revision) {
        // Without a predicted return, a controller that stays away is accepted; only one that is
        // back with a changed revision is reported.
        run.problem("not updated, yet back at revision " + std::to_string(logic.device().info().revision));
    }
}

}  // namespace Orv::Soak
