// Blitting a full 627 x 335 frame of the main window to an X server, through the whole paint path
// (invalidate, ePaint, blitPicture), with MIT-SHM and with plain XPutImage, each against a memcpy
// of the same bytes measured in the same run. Needs DISPLAY (an Xvfb will do); without one the
// blit benchmarks report an error and only the memcpy runs.
#include "uia/app/EventCodes.h"
#include "uia/picture/Picture.h"
#include "uia/platform/x11/WindowImplBaseX11.h"
#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/MainWindow.h"
#include "uia/window/WindowImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace Orv::UIA {
namespace {

constexpr int32_t kWidth = 627;
constexpr int32_t kHeight = 335;
constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 4;

// A main window whose paint handler blits its back buffer, as the widget library's window does.
class BlitWindow : public MainWindow {
public:
    BlitWindow() {
        m_backBuffer.allocate(kWidth, kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                m_backBuffer.row(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 3 + y * 5);
            }
        }
    }
    bool handleEvent(uint32_t type, void* data, void*) override {
        if (type != ePaint) return false;
        static_cast<DeviceContext*>(data)->blitPicture(m_backBuffer);
        return true;
    }

private:
    Picture m_backBuffer;
};

// The time of one memcpy of a frame, averaged, as the reference of the blit it is compared with.
double memcpyNanoseconds() {
    std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
    constexpr int kRounds = 300;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        from[static_cast<size_t>(round)] = static_cast<uint8_t>(round);
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void blitFrames(benchmark::State& state, bool sharedMemory) {
    if (!WindowSystem::start(eWindowSystemKind::eNative)) {
        state.SkipWithError("no X display");
        return;
    }
    auto* system = DETAIL::X11WindowSystem::current();
    {
        BlitWindow window;
        WindowCreationParams params;
        params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize;
        params.styleFlags = WindowCreationParams::eFixedSize;
        params.rect = GP::Rect::fromSize(0, 0, kWidth, kHeight);
        window.create(params);
        window.show();
        for (int round = 0; round < 100; ++round) {
            XSync(system->display(), False);
            system->processEvents();
        }
        system->setSharedMemoryEnabled(sharedMemory);
        auto* impl = dynamic_cast<DETAIL::WindowImplBaseX11*>(window.impl());
        double reference = memcpyNanoseconds();
        auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            window.invalidate();
            window.updateNow();
            // Until the server has drawn the frame, for both paths alike.
            XSync(system->display(), False);
        }
        double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        double perFrame = elapsed / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["memcpy_us"] = reference / 1000.0;
        state.counters["frame_per_memcpy"] = perFrame / reference;
        state.counters["used_shm"] = impl != nullptr && impl->lastBlitUsedSharedMemory() ? 1 : 0;
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
    }
    WindowSystem::stop();
}

void BM_BlitFrameSharedMemory(benchmark::State& state) { blitFrames(state, true); }
void BM_BlitFramePutImage(benchmark::State& state) { blitFrames(state, false); }

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}

BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_BlitFrameSharedMemory)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitFramePutImage)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Orv::UIA
