/*
 * Ticks an EventTimerManager by hand and compares what its timers did with expected logs. Each
 * tick walks the registered timers and sends those that are due to their Recorder, which notes the
 * period and interval and may then call back into the manager through onTimer. FakeBridge takes
 * the place of the system timer and just logs when it would start or stop. Periods are rounded to
 * the tick interval when a timer is added, so the interval may change only while no timer is
 * registered.
 */
#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"
#include "uia/app/EventTimerManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Orv::UIA {
namespace {

// Stands in for the OS timer: the tests tick by hand.
class FakeBridge : public AbstractEventTimerManagerOsBridge {
public:
    explicit FakeBridge(std::vector<std::string>& log) : m_log(log) {}
    void startOsTimer(int intervalMs) override { m_log.push_back("start " + std::to_string(intervalMs)); }
    void stopOsTimer() override { m_log.push_back("stop"); }

private:
    std::vector<std::string>& m_log;
};

class Recorder : public EventTarget {
public:
    Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    // The event data carries the timer and its rounded period, and the context points at the
    // manager's interval. An entry such as "b 120/40" thus means a 120 ms period at 40 ms ticks.
    bool handleEvent(uint32_t type, void* data, void* context) override {
        if (type != eTimer) return false;
        auto* timer = static_cast<tTimerEventData*>(data);
        m_log.push_back(m_name + " " + std::to_string(timer->period) + "/" +
                        std::to_string(*static_cast<int32_t*>(context)));
        // Calling an empty std::function throws, and most tests leave onTimer unset.
        if (onTimer) onTimer(timer->timer);
        return true;
    }

    std::function<void(EventTimer*)> onTimer;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class EventTimerManagerTest : public testing::Test {
protected:
    EventTimerManagerTest() : manager(std::make_unique<FakeBridge>(bridgeLog)) {}

    // The logs stand before the manager so that they are destroyed after it: the bridge it owns
    // writes to bridgeLog.
    std::vector<std::string> bridgeLog;
    std::vector<std::string> fired;
    EventTimerManager manager;
};

struct PeriodCase {
    int requested;
    int period;
};

class TimerPeriod : public testing::TestWithParam<PeriodCase> {};

// A tie goes down and one interval is the least: 60 lies midway between 40 and 80 and gives 40, 61
// gives 80, and -5 gives 40. The largest int leaves a remainder of 7 and drops to 2147483640;
// adding half an interval to it first would overflow.
TEST_P(TimerPeriod, IsRoundedToTheNearestMultipleOfTheInterval) {
    EXPECT_EQ(EventTimerManager::roundedPeriod(GetParam().requested, 40), GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Base40, TimerPeriod,
                         testing::Values(PeriodCase{0, 40}, PeriodCase{1, 40}, PeriodCase{40, 40}, PeriodCase{59, 40},
                                         PeriodCase{60, 40}, PeriodCase{61, 80}, PeriodCase{-5, 40},
                                         PeriodCase{1000, 1000}, PeriodCase{2147483647, 2147483640}));

TEST_F(EventTimerManagerTest, TimersFireEveryPeriodOverIntervalTicks) {
    Recorder everyTick("a", fired);
    Recorder everyThird("b", fired);
    manager.addTimer(&everyTick, 1, 0);
    manager.addTimer(&everyThird, 130, 0);  // 120 ms: every third tick
    // Six ticks make b fire on the third and the sixth, each time after a, which was added first
    // with the same priority.
    for (int i = 0; i < 6; ++i) manager.tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"a 40/40", "a 40/40", "a 40/40", "b 120/40", "a 40/40", "a 40/40",
                                               "a 40/40", "b 120/40"}));
}

TEST_F(EventTimerManagerTest, EqualPrioritiesKeepTheirOrderAndHigherOnesGoFirst) {
    Recorder first("first", fired), second("second", fired), urgent("urgent", fired), late("late", fired);
    manager.addTimer(&first, 40, 0);
    manager.addTimer(&second, 40, 0);
    manager.addTimer(&urgent, 40, 5);
    manager.addTimer(&late, 40, -1);
    manager.tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"urgent 40/40", "first 40/40", "second 40/40", "late 40/40"}));
}

TEST_F(EventTimerManagerTest, ATimerRemovedInItsOwnEventGoesAfterTheEventAndTheWalkGoesOn) {
    Recorder self("self", fired), next("next", fired);
    self.onTimer = [&](EventTimer* timer) {
        manager.removeTimer(timer);
        // Reading the timer after its removal works here because it is deleted after its event
        // returns. Outside its own event the pointer must not be used again.
        EXPECT_TRUE(timer->removalPending) << "still running, so only marked";
        EXPECT_FALSE(manager.empty());
    };
    manager.addTimer(&self, 40, 0);
    manager.addTimer(&next, 40, 0);
    manager.tick();
    manager.tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"self 40/40", "next 40/40", "next 40/40"}));
}

TEST_F(EventTimerManagerTest, ATimerRemovingTheNextOneSkipsIt) {
    Recorder remover("remover", fired), victim("victim", fired), last("last", fired);
    EventTimer* victimTimer = nullptr;
    remover.onTimer = [&](EventTimer*) {
        manager.removeTimer(victimTimer);
        // The victim is not running, so its removal is not put off and the pointer is dropped. The
        // walk must not depend on a next timer chosen before the event was sent.
        victimTimer = nullptr;
    };
    manager.addTimer(&remover, 40, 0);
    victimTimer = manager.addTimer(&victim, 40, 0);
    manager.addTimer(&last, 40, 0);
    manager.tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"remover 40/40", "last 40/40"}));
}

TEST_F(EventTimerManagerTest, TheOsTimerRunsWhileAnyTimerIsRegistered) {
    Recorder a("a", fired), b("b", fired);
    EventTimer* first = manager.addTimer(&a, 40, 0);
    EventTimer* second = manager.addTimer(&b, 40, 0);
    manager.removeTimer(first);
    manager.removeTimer(second);
    manager.addTimer(&a, 40, 0);
    // The second timer adds no start, and removing the first adds no stop: the bridge hears of the
    // first timer to come and the last to go.
    EXPECT_EQ(bridgeLog, (std::vector<std::string>{"start 40", "stop", "start 40"}));
}

TEST_F(EventTimerManagerTest, IntervalChangesOnlyToAPositiveValueWhileNoTimerIsRegistered) {
    EXPECT_FALSE(manager.setInterval(0));
    EXPECT_FALSE(manager.setInterval(-10));
    EXPECT_EQ(manager.interval(), 40);
    Recorder a("a", fired);
    EventTimer* timer = manager.addTimer(&a, 40, 0);
    EXPECT_FALSE(manager.setInterval(20));
    EXPECT_EQ(manager.interval(), 40);
    manager.removeTimer(timer);
    EXPECT_TRUE(manager.setInterval(20));
    // With 20 ms ticks, 55 is nearest to 60, so the timer fires once, on the third tick.
    manager.addTimer(&a, 55, 0);
    manager.tick();
    manager.tick();
    manager.tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"a 60/20"}));
}

TEST_F(EventTimerManagerTest, CatchUpTickRunsOnlyAfterTwoMissedIntervals) {
    Recorder a("a", fired);
    manager.addTimer(&a, 40, 0);
    manager.tick();
    manager.catchUpTick();
    EXPECT_EQ(fired.size(), 1u) << "a tick just ran";
    GP::Clock::setSpeedUp(1000.0);  // 81 program ms pass in well under a millisecond
    // 81 ms is just past two intervals of 40 ms, the point from which a catch-up tick may run.
    GP::Clock::sleepFor(std::chrono::milliseconds(81));
    GP::Clock::setSpeedUp(1.0);
    manager.catchUpTick();
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(EventTimerManagerTest, TheNewestManagerIsTheCurrentOneUntilItGoes) {
    EXPECT_EQ(EventTimerManager::current(), &manager);
    {
        std::vector<std::string> otherLog;
        EventTimerManager other(std::make_unique<FakeBridge>(otherLog));
        EXPECT_EQ(EventTimerManager::current(), &other);
    }
    // The older manager does not become current again, although it still exists.
    EXPECT_EQ(EventTimerManager::current(), nullptr);
}

}  // namespace
}  // namespace Orv::UIA
