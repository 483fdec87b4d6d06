#include "uia/app/EventTimerManagerLoopBridge.h"

#include "uia/app/EventTimerManager.h"
#include "uia/app/MessageLoop.h"

namespace Orv::UIA {

std::unique_ptr<AbstractEventTimerManagerOsBridge> AbstractEventTimerManagerOsBridge::create(
    EventTimerManager& manager) {
    return std::make_unique<EventTimerManagerLoopBridge>(manager);
}

EventTimerManagerLoopBridge::EventTimerManagerLoopBridge(EventTimerManager& manager) : m_manager(manager) {}

EventTimerManagerLoopBridge::~EventTimerManagerLoopBridge() { stopOsTimer(); }

void EventTimerManagerLoopBridge::startOsTimer(int intervalMs) {
    if (m_running) return;
    m_interval = std::chrono::milliseconds(intervalMs);
    m_deadline = GP::Clock::now() + m_interval;
    m_running = true;
    MessageLoop::current().addSource(this);
}

void EventTimerManagerLoopBridge::stopOsTimer() {
    if (!m_running) return;
    m_running = false;
    MessageLoop::current().removeSource(this);
}

std::optional<GP::Clock::TimePoint> EventTimerManagerLoopBridge::nextDeadline() const {
    if (!m_running) return std::nullopt;
    return m_deadline;
}

// Deadlines follow a fixed grid so ticks do not drift; after a long stall the grid restarts from
// now instead of firing a burst of missed ticks, as an OS timer would.
void EventTimerManagerLoopBridge::dispatch(bool, GP::Clock::TimePoint now) {
    m_deadline += m_interval;
    if (m_deadline <= now) m_deadline = now + m_interval;
    m_manager.tick();
}

}  // namespace Orv::UIA
