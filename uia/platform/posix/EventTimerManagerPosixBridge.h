#pragma once

#include "uia/app/AbstractEventTimerManagerOsBridge.h"
#include "uia/app/ILoopSource.h"

namespace Orv::UIA {

// The timer manager's OS timer on Linux: a periodic deadline of the message loop. Ticks run inside
// the loop on the UI thread.
class EventTimerManagerPosixBridge : public AbstractEventTimerManagerOsBridge, public ILoopSource {
public:
    explicit EventTimerManagerPosixBridge(EventTimerManager& manager);
    ~EventTimerManagerPosixBridge() override;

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
