#pragma once

#include "uia/app/LoopWaiter.h"

#include <vector>

#include <windows.h>

namespace Orv::UIA {

// MsgWaitForMultipleObjectsEx over the loop's handles, an event that wake() sets, and the thread's
// message queue. Once the wait ends, every message queued for the thread goes to its window
// procedure (message-only windows of the instance marker and the device notifications, windows
// of the window system), so the loop's sources and the windows' messages take turns.
class LoopWaiterWin32 : public LoopWaiter {
public:
    LoopWaiterWin32();
    ~LoopWaiterWin32() override;
    LoopWaiterWin32(const LoopWaiterWin32&) = delete;
    LoopWaiterWin32& operator=(const LoopWaiterWin32&) = delete;

    void wait(std::span<const tLoopWaitable> waitables, std::span<bool> signalled,
              std::optional<std::chrono::nanoseconds> timeout) override;
    void wake() override;

private:
    void dispatchMessages();

    HANDLE m_wakeEvent = nullptr;
    std::vector<HANDLE> m_handles;
    // Where each handle waited on came from in the caller's list.
    std::vector<size_t> m_sourceIndex;
};

}  // namespace Orv::UIA
