// A full download of the 58964-byte "non3" image with wTransferSize 64 against a simulated
// controller that answers every block once with dfuDNBUSY and a bwPollTimeout of 1 ms. The
// device-imposed waits (one poll time-out per block) are the floor; the benchmark reports the
// effective throughput as a ratio to that floor (goal: at least 0.99) and the host CPU time per
// block (goal: under 20 microseconds), both from the same run. A second run without device waits
// shows how much of that CPU time is the host's own work rather than the system's sleeps.

#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/time/Clock.h"
#include "keel2/DFUDevice.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/SimulatedBus.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <vector>

namespace Orv::Keel2 {
namespace {

constexpr uint32_t kImageSize = 58964;
constexpr uint32_t kTransferSize = 64;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void runDownloads(benchmark::State& state, const char* description) {
    std::string error;
    auto config = SimDeviceConfig::parse(description, error);
    std::vector<uint8_t> image(kImageSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    const uint32_t blocks = (kImageSize + kTransferSize - 1) / kTransferSize;
    const double floorSeconds = double(config->busyPolls) * blocks * config->pollTimeoutMs / 1000.0;

    double blockPhaseSeconds = 0;
    double cpuSeconds = 0;
    int downloads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bus = SimulatedBus::create();
        auto controller = bus->plugIn(*config);
        const UsbContext context{bus};
        std::wstring path;
        UsbDfuDriver::listInterfaces(
            GP::kVendorDfuInterfaceClass, [&](const std::wstring& p) { path = p; }, context);
        DFUDevice device(context);
        if (!device.open(path)) state.SkipWithError("the controller did not open");
        state.ResumeTiming();

        auto start = GP::Clock::now();
        double cpuStart = threadCpuSeconds();
        DfuStatus status;
        if (!device.download(image.data(), kImageSize, status)) state.SkipWithError("the download failed");
        cpuSeconds += threadCpuSeconds() - cpuStart;
        // The block phase ends with the empty block; manifestation after it is not part of it.
        auto lastBlock = controller->requestLog().timesOf("DfuDownload").back();
        blockPhaseSeconds += std::chrono::duration<double>(lastBlock - start).count();
        ++downloads;

        state.PauseTiming();
        device.close();
        state.ResumeTiming();
    }
    double perDownload = blockPhaseSeconds / downloads;
    state.counters["floor_ms"] = floorSeconds * 1000;
    state.counters["block_phase_ms"] = perDownload * 1000;
    if (floorSeconds > 0) state.counters["throughput_vs_floor"] = floorSeconds / perDownload;
    state.counters["cpu_us_per_block"] = cpuSeconds / downloads / blocks * 1e6;
}

void BM_FullDownload(benchmark::State& state) { runDownloads(state, "mode=dfu,transfer=64,poll=1,busy=1,tolerant=1"); }
BENCHMARK(BM_FullDownload)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullDownloadWithoutDeviceWaits(benchmark::State& state) {
    runDownloads(state, "mode=dfu,transfer=64,poll=0,busy=0,tolerant=1");
}
BENCHMARK(BM_FullDownloadWithoutDeviceWaits)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace Orv::Keel2
