#pragma once

#include "uia/app/AbstractEventTimerManagerOsBridge.h"
#include "uia/app/ILoopSource.h"

namespace Orv::UIA {

// The timer manager's base timer on every platform: a periodic deadline of the message loop, in
// program time, so ticks run inside the loop on the UI thread and follow the clock's speed-up as
// every other wait does (a system timer would tick in real time).
class EventTimerManagerLoopBridge : public AbstractEventTimerManagerOsBridge, public ILoopSource {
public:
    explicit EventTimerManagerLoopBridge(EventTimerManager& manager);
    ~EventTimerManagerLoopBridge() override;

    void startOsTimer(int intervalMs) override;
    void stopOsTimer() override;

    std::optional<GP::Clock::TimePoint> nextDeadline() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    EventTimerManager& m_manager;
    bool m_running = false;
    GP::Clock::Duration m_interval{};
    GP::Clock::TimePoint m_deadline;
};

}  // namespace Orv::UIA
