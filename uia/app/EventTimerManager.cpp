/*
 * Drives all periodic timers from one OS timer, counting each down by the base interval per tick
 * instead of reading the clock. addTimer keeps a linked list sorted by priority, and tick walks it
 * and sends eTimer to the due timers. The first timer added starts the OS timer and removing the
 * last one stops it. Handlers may add or remove timers, or run a nested loop that ticks again,
 * during a walk.
 */
#include "uia/app/EventTimerManager.h"

#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Orv::UIA {

namespace {

EventTimerManager* g_current = nullptr;

}  // namespace

// Delegating first gives the bridge factory a fully constructed manager; m_bridge stays null until
// create returns.
EventTimerManager::EventTimerManager() : EventTimerManager(nullptr) {
    m_bridge = AbstractEventTimerManagerOsBridge::create(*this);
}

EventTimerManager::EventTimerManager(std::unique_ptr<AbstractEventTimerManagerOsBridge> bridge)
    : m_bridge(std::move(bridge)), m_lastTick(GP::Clock::now()) {
    g_current = this;
}

EventTimerManager::~EventTimerManager() {
    if (m_first != nullptr) m_bridge->stopOsTimer();
    while (m_first != nullptr) {
        EventTimer* timer = m_first;
        unlink(timer);
        delete timer;
    }
    if (g_current == this) g_current = nullptr;
}

EventTimerManager* EventTimerManager::current() { return g_current; }

// With an interval of 40, 100 gives 80 and 101 gives 120. With 1000, 2147483647 would round up
// past int32_t, so it becomes 2147483000.
int EventTimerManager::roundedPeriod(int requestedMs, int intervalMs) {
    if (requestedMs <= intervalMs) return intervalMs;
    int64_t down = requestedMs - requestedMs % intervalMs;
    int64_t period = down + intervalMs / 2 < requestedMs ? down + intervalMs : down;
    // The largest multiple that still fits keeps huge requests from overflowing.
    int64_t largest = std::numeric_limits<int32_t>::max() - std::numeric_limits<int32_t>::max() % intervalMs;
    return static_cast<int>(std::min(period, largest));
}

EventTimer* EventTimerManager::addTimer(EventTarget* target, int periodMs, int priority) {
    auto* timer = new EventTimer;
    timer->period = roundedPeriod(periodMs, m_interval);
    timer->countdown = timer->period;
    timer->priority = priority;
    timer->target = target;

    bool wasEmpty = m_first == nullptr;
    // Stepping past equal priorities keeps insertion order: adding a 5 to 10, 5, 1 puts it just
    // before the 1.
    EventTimer* before = m_first;
    while (before != nullptr && before->priority >= priority) before = before->next;
    timer->next = before;
    timer->previous = before != nullptr ? before->previous : m_last;
    (timer->previous != nullptr ? timer->previous->next : m_first) = timer;
    (before != nullptr ? before->previous : m_last) = timer;

    if (wasEmpty) m_bridge->startOsTimer(m_interval);
    return timer;
}

void EventTimerManager::unlink(EventTimer* timer) {
    (timer->previous != nullptr ? timer->previous->next : m_first) = timer->next;
    (timer->next != nullptr ? timer->next->previous : m_last) = timer->previous;
    timer->previous = timer->next = nullptr;
}

void EventTimerManager::removeTimer(EventTimer* timer) {
    if (timer == nullptr) return;
    if (timer->busy > 0) {
        timer->removalPending = true;
        return;
    }
    unlink(timer);
    delete timer;
    if (m_first == nullptr) m_bridge->stopOsTimer();
}

void EventTimerManager::tick() {
    m_lastTick = GP::Clock::now();
    int32_t interval = m_interval;
    EventTimer* timer = m_first;
    while (timer != nullptr) {
        ++timer->busy;
        timer->countdown -= interval;
        if (timer->countdown <= 0) {
            // A timer that fell more than half an interval behind skips this event and keeps its
            // phase, rather than firing late.
            if (2 * -timer->countdown > interval) {
                timer->countdown += timer->period;
                if (timer->countdown == 0) timer->countdown = timer->period;
            } else {
                // Reset before the event, so that a nested tick inside the handler counts down
                // from a full period.
                timer->countdown = timer->period;
                tTimerEventData data{timer, timer->period};
                timer->target->sendEvent(eTimer, &data, &interval);
            }
        }
        --timer->busy;
        // Read only after the event, since the handler may have removed and freed the old
        // neighbour.
        EventTimer* next = timer->next;
        // In a nested tick, a timer whose handler is still running has busy at 1 here, so the
        // outer walk frees it once that handler has returned.
        if (timer->removalPending && timer->busy <= 0) removeTimer(timer);
        timer = next;
    }
}

void EventTimerManager::catchUpTick() {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(GP::Clock::now() - m_lastTick);
    if (elapsed.count() > 2 * static_cast<int64_t>(m_interval)) tick();
}

bool EventTimerManager::setInterval(int intervalMs) {
    if (intervalMs <= 0 || m_first != nullptr) return false;
    m_interval = intervalMs;
    return true;
}

}  // namespace Orv::UIA
