/*
 * Checks the program clock, which a speed-up factor makes run faster than real time, and that a
 * sleep on it can be interrupted. The factor is a static setting of Clock, so the fixture sets it
 * back to 1.0 after each test.
 */
#include "gp/time/Clock.h"

#include "gp/thread/Interruption.h"
#include "gp/thread/WorkerThread.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

using namespace std::chrono_literals;

class ClockTest : public testing::Test {
protected:
    void TearDown() override { Clock::setSpeedUp(1.0); }
};

TEST_F(ClockTest, SpeedUpShortensASleepButNotProgramTime) {
    Clock::setSpeedUp(100.0);
    auto realStart = std::chrono::steady_clock::now();
    auto programStart = Clock::now();
    Clock::sleepFor(2s);
    auto realElapsed = std::chrono::steady_clock::now() - realStart;
    EXPECT_GE(Clock::now() - programStart, 2s);
    EXPECT_LT(realElapsed, 1s) << "two program seconds at a factor of 100 take about 20 ms";
}

TEST_F(ClockTest, ProgramTimeStaysContinuousWhenTheFactorChanges) {
    auto before = Clock::now();
    Clock::setSpeedUp(1000.0);
    auto after = Clock::now();
    EXPECT_GE(after, before);
    // The new factor may apply only to time after the change; scaling the time already counted by
    // 1000 would show up here as a jump.
    EXPECT_LT(after - before, 1s);
    EXPECT_EQ(Clock::toRealDuration(5s), 5ms);
    Clock::setSpeedUp(0.5);
    EXPECT_EQ(Clock::speedUp(), 1.0) << "time never runs slower than real time";
}

TEST_F(ClockTest, ASleepingWorkerCanBeInterrupted) {
    std::atomic<bool> sleeping = false;
    std::atomic<bool> interrupted = false;
    WorkerThread worker;
    ASSERT_TRUE(worker.start([&] {
        sleeping = true;
        try {
            Clock::sleepFor(1h);
        } catch (const Interrupted&) {
            interrupted = true;
            // Passed on so that the interruption still ends the task by leaving it, as it would
            // without this handler.
            throw;
        }
    }));
    while (!sleeping) std::this_thread::yield();
    // The flag is set just before the sleep, so the stop can come before or during it; the sleep
    // must end early either way.
    worker.requestStop();
    ASSERT_TRUE(worker.waitForEnd(5s));
    EXPECT_TRUE(worker.hasEnded());
    EXPECT_TRUE(interrupted);
}

}  // namespace
}  // namespace Orv::GP
