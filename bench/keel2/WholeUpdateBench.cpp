// A whole update through the upgrade logic, from the controller in run-time mode to its revision
// read again after the reboot, against the controller's own time: its two reboots (into DFU mode
// after the detach, back into run-time mode after manifestation) plus the floor of the poll
// waits it asks for during the download. The goal is at most 1.5 times the device's time. The
// block phase (first block to the empty one) is also given against that floor: in process it
// shows the host's share, over the emulated bus mostly the emulation's round trips.
//
// The controller answers every block once with dfuDNBUSY and a bwPollTimeout of 1 ms, as in the
// download benchmark, and reboots in 1.5 s. Program time runs at the speed of the wall clock.
//
// InProcess runs on the in-process simulated bus. OverEmulatedBus runs the real libusb transport
// against the same device model on an emulated kernel USB bus; it needs the process to run under
// umockdev-wrapper and reports an error otherwise:
//   umockdev-wrapper build/release/bench/keel2/keel2-whole-update-bench

#include "app/console/SimulatedControllers.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "gp/notify/DeviceNotifications.h"
#include "gp/time/Clock.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/libusb/LibusbTransport.h"
#include "keel2/drivers/sim/SimulatedBus.h"
#include "tools/usb-emulation/platform/linux/UsbEmulationTestbed.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace Orv {
namespace {

using namespace std::chrono_literals;

constexpr const char* kController = "serial=AQ32-0100,revision=0x0044,variant=none,transfer=64,busy=1,poll=1";
constexpr uint32_t kNoneImageSize = 51148;
constexpr uint32_t kApplicationCode = 0x4C554D4F;  // "LUMO"

Keel2::SimDeviceConfig controllerConfig() {
    std::string error;
    return SimulatedControllers::withDefaults(*Keel2::SimDeviceConfig::parse(kController, error));
}

// The floor of the poll waits the controller asks for during the download, in seconds.
double pollFloorSeconds(const Keel2::SimDeviceConfig& config) {
    const uint32_t blocks = (kNoneImageSize + config.transferSize - 1) / config.transferSize;
    return double(blocks) * config.busyPolls * config.pollTimeoutMs / 1000.0;
}

// The controller's own share of a whole update, in seconds.
double deviceSeconds(const Keel2::SimDeviceConfig& config) {
    return 2 * config.rebootMs / 1000.0 + pollFloorSeconds(config);
}

// From the first block to the empty one, as the controller saw them.
double blockPhaseSeconds(const Keel2::SimArdenQ32& controller) {
    auto blocks = const_cast<Keel2::SimArdenQ32&>(controller).requestLog().timesOf("DfuDownload");
    return blocks.empty() ? 0 : std::chrono::duration<double>(blocks.back() - blocks.front()).count();
}

// One whole update as the front ends run it; true when the revision read again is the new one.
bool wholeUpdate(const Keel2::UsbContext& context) {
    LumoUpdaterUpgradeLogic logic(context);
    if (!logic.findDevice() || !logic.enterUpdateMode()) return false;
    UpdateResult result;
    if (!logic.startUpdate(result)) return false;
    while (result == UpdateResultCode::kRunning) GP::Clock::sleepFor(40ms);
    if (result != UpdateResultCode::kDone) return false;
    // Looked for at once, then once a second, as the console does.
    for (int check = 0; check < 30; ++check) {
        if (logic.findDevice()) {
            Keel2::USBDeviceInfo info;
            std::string installed, newest;
            bool updateAvailable = true;
            logic.readFirmwareInfo(info, installed, newest, updateAvailable);
            return installed == newest;
        }
        GP::Clock::sleepFor(1s);
    }
    return false;
}

struct tTotals {
    double updateSeconds = 0;
    double blockPhaseSeconds = 0;
    int updates = 0;
};

void report(benchmark::State& state, const tTotals& totals, const Keel2::SimDeviceConfig& config) {
    const double perUpdate = totals.updateSeconds / totals.updates;
    const double blockPhase = totals.blockPhaseSeconds / totals.updates;
    state.counters["device_s"] = deviceSeconds(config);
    state.counters["update_s"] = perUpdate;
    state.counters["update_vs_device"] = perUpdate / deviceSeconds(config);
    state.counters["block_phase_s"] = blockPhase;
    state.counters["floor_vs_block_phase"] = pollFloorSeconds(config) / blockPhase;
}

// One measured update; false when it failed.
bool measure(tTotals& totals, const Keel2::SimArdenQ32& controller, const Keel2::UsbContext& context) {
    auto start = GP::Clock::now();
    bool updated = wholeUpdate(context);
    totals.updateSeconds += std::chrono::duration<double>(GP::Clock::now() - start).count();
    totals.blockPhaseSeconds += blockPhaseSeconds(controller);
    ++totals.updates;
    return updated;
}

void BM_WholeUpdateInProcess(benchmark::State& state) {
    GP::Clock::setSpeedUp(1.0);
    const Keel2::SimDeviceConfig config = controllerConfig();
    tTotals totals;
    for (auto _ : state) {
        auto bus = Keel2::SimulatedBus::create();
        auto controller = bus->plugIn(config);
        if (!measure(totals, *controller, Keel2::UsbContext{bus})) state.SkipWithError("the update failed");
    }
    report(state, totals, config);
}
BENCHMARK(BM_WholeUpdateInProcess)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_WholeUpdateOverEmulatedBus(benchmark::State& state) {
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload == nullptr || std::string_view(preload).find("umockdev") == std::string_view::npos) {
        state.SkipWithError("run under umockdev-wrapper for the emulated bus");
        for (auto _ : state) {}
        return;
    }
    GP::Clock::setSpeedUp(1.0);
    const Keel2::SimDeviceConfig config = controllerConfig();
    tTotals totals;
    for (auto _ : state) {
        Keel2::UsbEmulationTestbed testbed([](const std::string& problem) { std::cerr << problem << "\n"; });
        // As in the program, udev's arrivals (the test bed's uevents here) wake the waits. The
        // monitor starts after the test bed, whose netlink socket it then listens to.
        GP::DeviceNotifications::startDeviceNotifications(kApplicationCode);
        auto transport = Keel2::LibusbTransport::create();
        if (!transport) {
            GP::DeviceNotifications::stopDeviceNotifications();
            state.SkipWithError("libusb does not start under the test bed");
            break;
        }
        auto controller = std::make_shared<Keel2::SimArdenQ32>(config);
        testbed.plugIn(controller);
        // libusb learns of the arrival from a uevent on its own thread.
        while (transport->devices().empty()) GP::Clock::sleepFor(10ms);
        if (!measure(totals, *controller, Keel2::UsbContext{transport})) state.SkipWithError("the update failed");
        GP::DeviceNotifications::stopDeviceNotifications();
    }
    if (totals.updates > 0) report(state, totals, config);
}
BENCHMARK(BM_WholeUpdateOverEmulatedBus)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace Orv
