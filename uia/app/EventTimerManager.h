#pragma once

#include "gp/time/Clock.h"
#include "uia/app/AbstractEventTimerManagerOsBridge.h"
#include "uia/app/EventTimer.h"

#include <memory>

namespace Orv::UIA {

class EventTarget;

// The process's periodic timers, all driven by one OS timer of the base interval (40 ms unless
// changed). Each timer's period is a multiple of the interval; every tick walks the list once in
// priority order and sends eTimer to the timers that are due. Constructing a manager makes it the
// current one; destroying it clears that. UI thread only.
class EventTimerManager {
public:
    static constexpr int kDefaultInterval = 40;

    EventTimerManager();
    explicit EventTimerManager(std::unique_ptr<AbstractEventTimerManagerOsBridge> bridge);
    ~EventTimerManager();
    EventTimerManager(const EventTimerManager&) = delete;
    EventTimerManager& operator=(const EventTimerManager&) = delete;

    static EventTimerManager* current();

    // The period a request becomes: the nearest positive multiple of the interval, an exact half
    // rounded down; requests up to one interval give one interval.
    static int roundedPeriod(int requestedMs, int intervalMs);

    // The new timer fires after one period; it runs after every timer of equal or higher
    // priority already registered.
    EventTimer* addTimer(EventTarget* target, int periodMs, int priority);
    // Frees the timer now, or after its event returns when it is running.
    void removeTimer(EventTimer* timer);

    void tick();
    // Runs a tick when more than two intervals have passed since the last one, so animations keep
    // moving while a flood of posted work holds the loop.
    void catchUpTick();

    // Changes the interval only while no timer is registered, and only to a positive value.
    bool setInterval(int intervalMs);
    int interval() const { return m_interval; }
    GP::Clock::TimePoint lastTick() const { return m_lastTick; }
    bool empty() const { return m_first == nullptr; }

private:
    void unlink(EventTimer* timer);

    std::unique_ptr<AbstractEventTimerManagerOsBridge> m_bridge;
    int m_interval = kDefaultInterval;
    GP::Clock::TimePoint m_lastTick;
    EventTimer* m_first = nullptr;
    EventTimer* m_last = nullptr;
};

}  // namespace Orv::UIA
