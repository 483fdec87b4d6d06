#include "tools/soak/SoakScenario.h"

#include "app/console/SimulatedControllers.h"
#include "app/firmware/FirmwareImages.h"
#include "app/logic/UpdateResult.h"
#include "app/wizard/UpdateWizardMainWidget.h"
#include "keel2/DFUDevice.h"
#include "keel2/drivers/UsbTransport.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>

namespace Orv::Soak {

namespace {

using namespace std::chrono_literals;
using Keel2::SimFault;

// Draws from the generator's own output, so that a seed gives the same runs with any standard
// library (the library's distributions may differ between implementations).
uint64_t pick(std::mt19937_64& random, uint64_t count) { return random() % count; }
bool chance(std::mt19937_64& random, uint64_t inEvery) { return pick(random, inEvery) == 0; }

struct FaultKind {
    SimFault fault;
    const char* name;
    bool atBlock;
    bool runtimeModeOnly;  // strikes only on the way into DFU mode
};

constexpr std::array<FaultKind, 15> kFaultKinds = {{
    {SimFault::eDetachFails, "detach-fails", false, true},
    {SimFault::eNoDfuReturn, "no-dfu-return", false, true},
    {SimFault::eDfuNewSerial, "dfu-new-serial", false, true},
    {SimFault::eStatusError, "status-error", true, false},
    {SimFault::eDnloadTimeout, "dnload-timeout", true, false},
    {SimFault::eVanish, "vanish", true, false},
    {SimFault::eManifestError, "manifest-error", false, false},
    {SimFault::eNoRuntimeReturn, "no-runtime-return", false, false},
    {SimFault::eRuntimeNewSerial, "runtime-new-serial", false, false},
    {SimFault::eVariantShort, "variant-short", false, false},
    {SimFault::eManifestAtOnce, "manifest-at-once", false, false},
    {SimFault::eDetachGone, "detach-gone", false, true},
    {SimFault::eNoWillDetach, "no-will-detach", false, false},
    {SimFault::eBadStringLength, "bad-string-length", false, false},
    {SimFault::eStrictPoll, "strict-poll", false, false},
}};

// Transfer sizes of real DFU devices, and a few odd ones.
constexpr std::array<uint16_t, 10> kTransferSizes = {64, 128, 200, 256, 512, 1000, 1024, 2048, 4096, 8191};
// wDetachTimeOut values: each adds its manifestation bound to the time a failed run may take.
constexpr std::array<uint16_t, 3> kDetachTimeouts = {10, 50, 255};

// The DFU device's waits, as its code gives them: the switch into DFU mode (a 5 s pause and 15
// one-second scans, after a reboot of at most the drawn time), a download request the device never
// answers, the worker's wait for the reboot; DFUDevice states the manifestation bound and the
// longest pause a poll may take.
constexpr GP::Clock::Duration kSearchAllowance = 1s;  // for each search: see below
constexpr GP::Clock::Duration kEnterBound = 5s + 15 * (1s + kSearchAllowance) + 5s;
constexpr GP::Clock::Duration kUnansweredRequest = 10s;
constexpr GP::Clock::Duration kRebootWait = 5s + 15s;
// The logic run looks for the controller ten times a second apart after the result (each search
// allowed a second more); the wizard searches up to its poll count, a second apart plus the search
// itself, which a loaded machine under a sanitizer stretches to most of a second of program time at
// the soak's time scale. A RETRY searches as long as the switch.
constexpr GP::Clock::Duration kLogicFindAgain = 10 * (1s + kSearchAllowance);
constexpr GP::Clock::Duration kWizardReconnect = UpdateWorkflow::kReconnectPolls * (1s + kSearchAllowance);
// Program time a loaded machine (or a sanitizer) adds to each request, and to the whole run.
constexpr GP::Clock::Duration kPerRequestSlack = 100ms;
constexpr GP::Clock::Duration kRunSlack = 60s;

// The code the controller answers the variant request with: 0 when it answers too short.
uint32_t answeredVariantCode(const Keel2::SimDeviceConfig& config) {
    return config.hasFault(SimFault::eVariantShort) ? 0 : SimulatedControllers::variantCode(config);
}

std::string hex(uint16_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << std::setw(4) << std::setfill('0') << value;
    return out.str();
}

}  // namespace

SoakScenario SoakScenario::draw(std::mt19937_64& random) {
    std::ostringstream d;
    const uint64_t variantDraw = pick(random, 20);
    const char* variant = variantDraw < 9 ? "none" : variantDraw < 18 ? "non3" : variantDraw == 18 ? "-" : "wxyz";
    // The image the revision and the fault's block are drawn against ("none"'s for the variants without one).
    const uint32_t drawnCode = variantDraw >= 9 && variantDraw < 18 ? kVariantNon3 : kVariantNone;
    const uint16_t newest = newestRevisionFor(drawnCode);
    const uint16_t revision = chance(random, 8) ? static_cast<uint16_t>(newest + pick(random, 0x10))
                                                : static_cast<uint16_t>(0x10 + pick(random, newest - 0x10));
    const uint64_t modeDraw = pick(random, 10);
    const char* mode = modeDraw < 7 ? "runtime" : modeDraw < 9 ? "dfu" : "dfu-error";
    const uint16_t transfer = kTransferSizes[pick(random, kTransferSizes.size())];
    const uint64_t busy = chance(random, 2) ? 0 : 1 + pick(random, 3);
    d << "serial=AQ32-" << 1000 + pick(random, 9000) << ",variant=" << variant << ",revision=" << hex(revision)
      << ",mode=" << mode << ",transfer=" << transfer << ",busy=" << busy << ",poll=" << pick(random, 61)
      << ",tolerant=" << pick(random, 2) << ",detach-timeout=" << kDetachTimeouts[pick(random, kDetachTimeouts.size())]
      << ",reboot-ms=" << 200 + pick(random, 2801);
    if (!chance(random, 3)) {
        const FaultKind& kind = kFaultKinds[pick(random, kFaultKinds.size())];
        d << ",fault=" << kind.name;
        if (kind.atBlock) {
            // Mostly within the image, now and then past its last block.
            const auto image = firmwareImageFor(drawnCode);
            const uint64_t blocks = (image->size + transfer - 1) / transfer;
            d << '@' << pick(random, blocks + blocks / 8 + 1);
        }
    }
    std::string error;
    std::optional<Keel2::SimDeviceConfig> config = Keel2::SimDeviceConfig::parse(d.str(), error);
    return describe(d.str(), SimulatedControllers::withDefaults(config.value_or(Keel2::SimDeviceConfig{})));
}

SoakScenario SoakScenario::describe(std::string description, Keel2::SimDeviceConfig config) {
    SoakScenario s;
    s.description = std::move(description);
    s.config = std::move(config);
    const Keel2::SimDeviceConfig& c = s.config;
    const uint32_t code = answeredVariantCode(c);
    const std::optional<FirmwareImage> image = firmwareImageFor(code);
    // Blocks as the host cuts them: no longer than the simulated bus carries.
    const uint32_t transfer = std::clamp<uint32_t>(c.transferSize, 1, Keel2::kHostControlDataLimit);
    const uint32_t dataBlocks = image ? (image->size + transfer - 1) / transfer : 0;

    // The one fault, and whether it strikes this controller.
    s.faultName = "none";
    SimFault fault{};
    if (!c.faults.empty()) {
        const Keel2::SimFaultAt& at = c.faults.front();
        auto kind = std::find_if(kFaultKinds.begin(), kFaultKinds.end(),
                                 [&](const FaultKind& k) { return k.fault == at.fault; });
        fault = at.fault;
        s.faultName = kind->name;
        if (kind->atBlock) s.faultName += "@" + std::to_string(at.block);
        s.faultStrikes = kind->atBlock ? at.block < dataBlocks : !(kind->runtimeModeOnly && c.dfuMode);
    }
    const bool struck = s.faultStrikes;
    auto strikes = [&](SimFault f) { return struck && fault == f; };

    SoakPrediction& p = s.predicted;
    p.upToDate = c.revision >= newestRevisionFor(code);
    // A variant read in run-time mode without an image keeps the controller from the switch; one
    // read only in update mode sends it back after the switch. A controller that comes back with
    // another serial number is found again on its port.
    const bool variantRead = code != 0;
    const bool switched = !(strikes(SimFault::eDetachFails) || strikes(SimFault::eNoDfuReturn));
    p.noImage = !image && (variantRead || c.dfuMode || switched);
    p.entersUpdateMode = switched && image.has_value();
    const bool staysAway = strikes(SimFault::eNoRuntimeReturn);
    if (p.noImage) {
        p.result = UpdateResultCode::kNoImageForVariant;
    } else if (!p.entersUpdateMode) {
        p.result = UpdateResultCode::kRunning;
    } else if (strikes(SimFault::eStatusError) || strikes(SimFault::eDnloadTimeout) || strikes(SimFault::eVanish) ||
               strikes(SimFault::eManifestError) || (staysAway && !c.manifestationTolerant)) {
        // A controller that is not manifestation tolerant must come back before the download counts.
        p.result = UpdateResultCode::kDownloadFailed;
    } else {
        p.result = UpdateResultCode::kDone;
    }
    p.comesBackUpdated = p.result == UpdateResultCode::kDone && !staysAway;

    const GP::Clock::Duration polls =
        uint64_t{dataBlocks} * c.busyPolls *
        std::min<GP::Clock::Duration>(std::chrono::milliseconds(c.pollTimeoutMs), Keel2::DFUDevice::kLongestPollWait);
    const GP::Clock::Duration requests = (dataBlocks * (c.busyPolls + 2) + 100) * kPerRequestSlack;
    const GP::Clock::Duration manifestation =
        std::chrono::milliseconds(c.detachTimeout) + Keel2::DFUDevice::kManifestationAllowance;
    const GP::Clock::Duration worker = polls + requests + kUnansweredRequest + manifestation + kRebootWait;
    s.logicBound = kEnterBound + worker + kLogicFindAgain + kRunSlack;
    s.wizardBound = 2 * kEnterBound + worker + kWizardReconnect + kRunSlack;
    return s;
}

}  // namespace Orv::Soak
