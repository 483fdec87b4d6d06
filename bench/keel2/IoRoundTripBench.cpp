// Host cost of one request through the I/O channel (deviceIoControl, the driver, the simulated
// bus) against the simulated controller answering at once, beside a direct call of the
// controller's setup handler measured in the same run. Goal: the channel adds at most 2x the
// direct call and stays under 10 microseconds per request.

#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/time/Clock.h"
#include "keel2/ControlCodes.h"
#include "keel2/DfuRecords.h"
#include "keel2/USBDevice.h"
#include "keel2/USBDeviceOSImpl.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/SimulatedBus.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace Orv::Keel2 {
namespace {

constexpr int kBatch = 1024;  // requests per timed batch; the request log is emptied between batches

void BM_GetStatusRoundTrip(benchmark::State& state) {
    auto bus = SimulatedBus::create();
    auto controller = bus->plugIn(SimDeviceConfig{});
    const UsbContext context{bus};
    std::wstring path;
    UsbDfuDriver::listInterfaces(
        GP::kVendorDfuInterfaceClass, [&](const std::wstring& p) { path = p; }, context);
    USBDevice device(context);
    if (!device.open(path)) {
        state.SkipWithError("the simulated controller did not open");
        return;
    }
    const uint64_t connection = *controller->connection(GP::Clock::now());
    const UsbSetupPacket getStatus{0xA1, 3, 0, 1, 6};
    std::array<uint8_t, DfuStatus::kSize> status{};
    uint32_t received = 0;

    double directSeconds = 0;
    double channelSeconds = 0;
    int64_t requests = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(controller->handleSetup(connection, getStatus, status.data(), GP::Clock::now()));
        }
        auto middle = clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(device.osImpl().deviceIoControl(ControlCode::DfuGetStatus, nullptr, 0,
                                                                     status.data(), status.size(), &received));
        }
        auto end = clock::now();
        directSeconds += std::chrono::duration<double>(middle - start).count();
        channelSeconds += std::chrono::duration<double>(end - middle).count();
        requests += kBatch;
        state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
        controller->requestLog().clear();
    }
    device.close();

    double directNs = directSeconds * 1e9 / static_cast<double>(requests);
    double channelNs = channelSeconds * 1e9 / static_cast<double>(requests);
    state.counters["direct_ns"] = directNs;
    state.counters["channel_ns"] = channelNs;
    state.counters["added_by_channel_x_direct"] = (channelNs - directNs) / directNs;
    state.SetItemsProcessed(requests);
}
BENCHMARK(BM_GetStatusRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Orv::Keel2
