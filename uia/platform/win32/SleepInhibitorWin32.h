#pragma once

#include "uia/power/SleepInhibitor.h"

#include <memory>
#include <thread>

namespace Orv::UIA {

// The lock as the thread's execution state (SetThreadExecutionState with ES_SYSTEM_REQUIRED and
// ES_CONTINUOUS): the system does not sleep for idleness while it is set. The state belongs to the
// thread that set it and ends with it, so the lock is taken and let go on one thread (the UI
// thread's update steps and the console's run both do). A lid closed, or a sleep the user asks
// for, still puts the machine to sleep.
class SleepInhibitorWin32 final : public SleepInhibitor {
public:
    // Nullptr (and one trace line) when the system refuses the state.
    static std::unique_ptr<SleepInhibitorWin32> acquire();

    ~SleepInhibitorWin32() override;
    SleepInhibitorWin32(const SleepInhibitorWin32&) = delete;
    SleepInhibitorWin32& operator=(const SleepInhibitorWin32&) = delete;

    bool blocksLidSwitch() const override { return false; }

private:
    SleepInhibitorWin32() = default;

    std::thread::id m_thread = std::this_thread::get_id();
};

}  // namespace Orv::UIA
