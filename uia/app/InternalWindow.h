#pragma once

#include "uia/app/ILoopSource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace Orv::UIA {

class Application;

// Runs posted functions and one-shot delayed calls on the UI thread. Other threads queue work
// under the locks and wake the loop; the functions themselves always run on the UI thread,
// outside the locks.
class InternalWindow : public ILoopSource {
public:
    explicit InternalWindow(Application& application);
    // Pending functions and delayed calls are dropped unrun.
    ~InternalWindow() override;
    InternalWindow(const InternalWindow&) = delete;
    InternalWindow& operator=(const InternalWindow&) = delete;

    void post(std::function<void()> function);
    uint64_t callLater(int64_t delayMicroseconds, std::function<void()> function);
    void cancelCallLater(uint64_t id);

    // Runs the functions queued so far; those they queue wait for the next pass. False when none
    // was queued.
    bool runPostedFunctions();

    bool hasPendingEvents() const override;
    std::optional<GP::Clock::TimePoint> nextDeadline() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    struct tDelayedCall {
        GP::Clock::TimePoint due;
        std::function<void()> function;
    };

    void runDueCalls(GP::Clock::TimePoint now);

    Application& m_application;
    mutable std::mutex m_queueLock;
    std::vector<std::function<void()>> m_pending;
    mutable std::mutex m_oneShotLock;
    std::map<uint64_t, tDelayedCall> m_oneShots;
    uint64_t m_nextOneShotId = 0;
};

}  // namespace Orv::UIA
