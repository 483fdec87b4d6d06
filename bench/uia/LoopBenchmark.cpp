// The message loop's two costs that users feel: the processor time an idle program takes, and how
// long a function posted by a worker thread waits before the UI thread runs it.
//
//   uia-loop-bench                      both benchmarks
//   uia-loop-bench --benchmark_filter=Idle
//
// IdleLoopCpu runs the loop for 10 seconds with one 40 ms periodic timer and nothing to do, and
// reports the processor time used as a share of one core (user + system time over the wall time
// of the same run). PostedFunctionLatency posts functions from a worker, one at a time, to a loop
// that is waiting, and reports the median and 99th percentile delay next to the same hand-over
// through a condition variable measured in the same run.

#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kIdleRun = 10s;
constexpr int kRoundTrips = 5000;

std::chrono::microseconds processorTime() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto toMicros = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    return toMicros(usage.ru_utime) + toMicros(usage.ru_stime);
}

struct TickCounter : Orv::UIA::EventTarget {
    bool handleEvent(uint32_t type, void*, void*) override {
        if (type == Orv::UIA::eTimer) ++ticks;
        return true;
    }
    int ticks = 0;
};

void IdleLoopCpu(benchmark::State& state) {
    for (auto _ : state) {
        Orv::UIA::Application app;
        TickCounter counter;
        app.timerManager().addTimer(&counter, 40, 0);
        app.callLater(std::chrono::duration_cast<std::chrono::microseconds>(kIdleRun).count(),
                      [&] { app.requestQuit(); });
        auto wallStart = Clock::now();
        auto cpuStart = processorTime();
        app.run();
        auto cpu = processorTime() - cpuStart;
        auto wall = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - wallStart);
        state.counters["core_share_percent"] =
            100.0 * static_cast<double>(cpu.count()) / static_cast<double>(wall.count());
        state.counters["cpu_ms"] = static_cast<double>(cpu.count()) / 1000.0;
        state.counters["ticks"] = counter.ticks;
    }
}
BENCHMARK(IdleLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);

struct Delays {
    double medianMicros;
    double p99Micros;
};

Delays summarise(std::vector<Clock::duration> delays) {
    std::sort(delays.begin(), delays.end());
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    return {micros(delays[delays.size() / 2]), micros(delays[delays.size() * 99 / 100])};
}

// The reference: a waiting thread woken through a condition variable.
Delays conditionVariableHandOver() {
    std::mutex mutex;
    std::condition_variable wake;
    Clock::time_point sent;
    int round = 0;
    int seen = 0;
    std::vector<Clock::duration> delays;
    delays.reserve(kRoundTrips);
    std::thread waiter([&] {
        std::unique_lock lock(mutex);
        for (int i = 1; i <= kRoundTrips; ++i) {
            wake.wait(lock, [&] { return round == i; });
            delays.push_back(Clock::now() - sent);
            seen = i;
            wake.notify_all();
        }
    });
    for (int i = 1; i <= kRoundTrips; ++i) {
        std::this_thread::sleep_for(50us);  // the waiter is asleep again, as the loop will be
        std::unique_lock lock(mutex);
        sent = Clock::now();
        round = i;
        wake.notify_all();
        wake.wait(lock, [&] { return seen == i; });
    }
    waiter.join();
    return summarise(std::move(delays));
}

Delays postedFunctionHandOver() {
    Orv::UIA::Application app;
    std::vector<Clock::duration> delays;
    delays.reserve(kRoundTrips);
    std::atomic<int> done{0};
    std::thread worker([&] {
        for (int i = 1; i <= kRoundTrips; ++i) {
            std::this_thread::sleep_for(50us);  // the loop is back in its wait
            Clock::time_point sent = Clock::now();
            app.postToUiThread([&, sent, i] {
                delays.push_back(Clock::now() - sent);
                done.store(i);
                done.notify_one();
            });
            done.wait(i - 1);
        }
        app.postToUiThread([&] { app.requestQuit(); });
    });
    app.run();
    worker.join();
    return summarise(std::move(delays));
}

void PostedFunctionLatency(benchmark::State& state) {
    for (auto _ : state) {
        Delays reference = conditionVariableHandOver();
        Delays posted = postedFunctionHandOver();
        state.counters["posted_median_us"] = posted.medianMicros;
        state.counters["posted_p99_us"] = posted.p99Micros;
        state.counters["condvar_median_us"] = reference.medianMicros;
        state.counters["median_ratio_to_condvar"] = posted.medianMicros / reference.medianMicros;
    }
}
BENCHMARK(PostedFunctionLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
