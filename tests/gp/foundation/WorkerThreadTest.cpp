/*
 * Checks that a worker runs one task at a time and that a stop request ends a sleeping task unless
 * the task has disabled interruption. Tasks and tests signal each other through atomic flags, so
 * the checks made while a task runs do not depend on timing.
 */
#include "gp/thread/WorkerThread.h"

#include "gp/thread/Interruption.h"
#include "gp/time/Clock.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

using namespace std::chrono_literals;

// An upper limit for a wait that normally ends much sooner.
constexpr auto kGenerousWait = 5s;

TEST(WorkerThread, RunsOneTaskAtATimeAndTellsWhenItEnded) {
    WorkerThread worker;
    EXPECT_FALSE(worker.hasEnded()) << "nothing ran yet";
    EXPECT_TRUE(worker.waitForEnd(0ns)) << "nothing runs";

    std::atomic<bool> release = false;
    // The task spins until the test releases it, which guarantees that the worker is still busy
    // during the next three checks.
    ASSERT_TRUE(worker.start([&] {
        while (!release) std::this_thread::yield();
    }));
    EXPECT_FALSE(worker.hasEnded());
    // A zero wait only asks: false means a task is running, whereas the idle worker above answered
    // true.
    EXPECT_FALSE(worker.waitForEnd(0ns));
    EXPECT_FALSE(worker.start([] {})) << "a second task never runs beside the first";

    release = true;
    ASSERT_TRUE(worker.waitForEnd(kGenerousWait));
    EXPECT_TRUE(worker.hasEnded());
    std::atomic<bool> secondRan = false;
    ASSERT_TRUE(worker.start([&] { secondRan = true; }));
    ASSERT_TRUE(worker.waitForEnd(kGenerousWait));
    EXPECT_TRUE(secondRan);
}

TEST(WorkerThread, DestroyingTheWorkerStopsASleepingTask) {
    // The flags are declared outside the block because they are read after the worker is gone.
    std::atomic<bool> sleeping = false;
    std::atomic<bool> passedTheSleep = false;
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.start([&] {
            sleeping = true;
            Clock::sleepFor(1h);
            passedTheSleep = true;
        }));
        while (!sleeping) std::this_thread::yield();
    }
    EXPECT_FALSE(passedTheSleep);
}

// Inside the task, the stop has already been seen when the sleep begins. If the sleep or the
// interruption point threw, sleptItsTime would keep its initial false.
TEST(WorkerThread, WithInterruptionDisabledSleepsLastAndStopsAreOnlySeen) {
    std::atomic<bool> sawTheStop = false;
    std::atomic<bool> sleptItsTime = false;
    WorkerThread worker;
    ASSERT_TRUE(worker.start([&] {
        InterruptionDisabled uninterruptible;
        while (!stopRequested()) std::this_thread::yield();
        sawTheStop = true;
        const auto before = std::chrono::steady_clock::now();
        // Measured against the real clock, so the check needs a speed-up factor of 1.0; a higher
        // one would shorten the 20 ms.
        Clock::sleepFor(20ms);
        interruptionPoint();
        sleptItsTime = std::chrono::steady_clock::now() - before >= 20ms;
    }));
    worker.requestStop();
    ASSERT_TRUE(worker.waitForEnd(kGenerousWait));
    EXPECT_TRUE(sawTheStop);
    EXPECT_TRUE(sleptItsTime) << "neither the sleep nor the interruption point ended the task";
}

TEST(WorkerThread, AThreadWithoutAStopTokenIsNeverInterrupted) {
    EXPECT_FALSE(stopRequested());
    EXPECT_NO_THROW(interruptionPoint());
    EXPECT_NO_THROW(sleepInterruptibly(1ms));
}

}  // namespace
}  // namespace Orv::GP
