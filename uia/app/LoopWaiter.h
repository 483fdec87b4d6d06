#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>

namespace Orv::UIA {

// The blocking wait under the message loop; the platform implements it.
class LoopWaiter {
public:
    static std::unique_ptr<LoopWaiter> create();

    virtual ~LoopWaiter() = default;

    // Blocks until one of the descriptors is readable, the (real-time) timeout passes or wake() is
    // called; no timeout waits without end. readable[i] tells about descriptors[i]; negative
    // descriptors are skipped.
    virtual void wait(std::span<const int> descriptors, std::span<bool> readable,
                      std::optional<std::chrono::nanoseconds> timeout) = 0;
    // Ends the current or the next wait early. Any thread.
    virtual void wake() = 0;
};

}  // namespace Orv::UIA
