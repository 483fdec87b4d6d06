#pragma once

#include "uia/app/LoopWaitable.h"

#include <chrono>
#include <memory>
#include <optional>
#include <span>

namespace Orv::UIA {

// The blocking wait under the message loop; the platform implements it.
class LoopWaiter {
public:
    virtual ~LoopWaiter() = default;

    // Blocks until one of the waitables is signalled, the (real-time) timeout passes, wake() is
    // called or the platform has work of its own queued for this thread (window messages); no
    // timeout waits without end. signalled[i] tells about waitables[i]; a none is never signalled.
    virtual void wait(std::span<const tLoopWaitable> waitables, std::span<bool> signalled,
                      std::optional<std::chrono::nanoseconds> timeout) = 0;
    // Ends the current or the next wait early. Any thread.
    virtual void wake() = 0;
};

}  // namespace Orv::UIA
