#pragma once

#include "gp/platform/posix/UniqueFd.h"
#include "uia/app/LoopWaiter.h"

#include <vector>

#include <poll.h>

namespace Orv::UIA {

// ppoll(2) over the loop's descriptors plus an eventfd that wake() signals.
class LoopWaiterPosix : public LoopWaiter {
public:
    LoopWaiterPosix();

    void wait(std::span<const tLoopWaitable> waitables, std::span<bool> signalled,
              std::optional<std::chrono::nanoseconds> timeout) override;
    void wake() override;

private:
    void drainWakeUps();

    GP::UniqueFd m_wakeDescriptor;
    std::vector<pollfd> m_pollSet;
};

}  // namespace Orv::UIA
