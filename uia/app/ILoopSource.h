#pragma once

#include "gp/time/Clock.h"
#include "uia/app/LoopWaitable.h"

#include <optional>

namespace Orv::UIA {

// Something the message loop waits for: a waitable (the display connection's descriptor, a child
// process), work that is already queued (posted functions, events the display library has already
// read), a deadline (timers), or any mix of them. Sources are added and removed on the UI thread.
class ILoopSource {
public:
    virtual ~ILoopSource() = default;

    // What to wait on, or none.
    virtual tLoopWaitable waitable() const { return {}; }
    // True when work waits that the descriptor would not announce. Other threads that queue work
    // must wake the loop (MessageLoop::wake) after queueing it.
    virtual bool hasPendingEvents() const { return false; }
    // When the source next wants to run, in program time (GP::Clock).
    virtual std::optional<GP::Clock::TimePoint> nextDeadline() const { return std::nullopt; }
    // Called when the waitable is signalled (`signalled`), work is pending or the deadline has come.
    virtual void dispatch(bool signalled, GP::Clock::TimePoint now) = 0;
};

}  // namespace Orv::UIA
