#pragma once

#include "gp/time/Clock.h"

#include <optional>

namespace Orv::UIA {

// Something the message loop waits for: a file descriptor (the display connection), work that is
// already queued (posted functions, events Xlib has already read), a deadline (timers), or any
// mix of them. Sources are added and removed on the UI thread.
class ILoopSource {
public:
    virtual ~ILoopSource() = default;

    // A descriptor to wait on for reading, or -1 for none.
    virtual int pollDescriptor() const { return -1; }
    // True when work waits that the descriptor would not announce. Other threads that queue work
    // must wake the loop (MessageLoop::wake) after queueing it.
    virtual bool hasPendingEvents() const { return false; }
    // When the source next wants to run, in program time (GP::Clock).
    virtual std::optional<GP::Clock::TimePoint> nextDeadline() const { return std::nullopt; }
    // Called when the descriptor is readable, work is pending or the deadline has come.
    virtual void dispatch(bool readable, GP::Clock::TimePoint now) = 0;
};

}  // namespace Orv::UIA
