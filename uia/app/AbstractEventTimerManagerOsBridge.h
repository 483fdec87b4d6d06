#pragma once

#include <memory>

namespace Orv::UIA {

class EventTimerManager;

// Connects the timer manager to the one OS timer that drives its ticks.
class AbstractEventTimerManagerOsBridge {
public:
    // The platform's bridge, calling manager.tick() every interval while started.
    static std::unique_ptr<AbstractEventTimerManagerOsBridge> create(EventTimerManager& manager);

    virtual ~AbstractEventTimerManagerOsBridge() = default;
    // Does nothing when the timer already runs.
    virtual void startOsTimer(int intervalMs) = 0;
    virtual void stopOsTimer() = 0;
    // Lets a platform remember thread state (such as a DPI mode) that ticks must run under.
    virtual void captureThreadDpiContext() {}
};

}  // namespace Orv::UIA
