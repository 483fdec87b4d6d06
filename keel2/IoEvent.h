#pragma once

#include <chrono>
#include <mutex>
#include <vector>

namespace Orv::Keel2 {

// A manual-reset event: once set it stays set until reset. Requests signal their completion with
// one, and a caller may pass a second one to abort a wait.
class IoEvent {
public:
    enum eWaitResult { eFirst = 0, eSecond = 1, eTimedOut = 2 };

    IoEvent() = default;
    IoEvent(const IoEvent&) = delete;
    IoEvent& operator=(const IoEvent&) = delete;

    void set();
    void reset();
    bool isSet() const;

    // Waits until `first` or `second` (may be null) is set, or until `realTimeout` of wall time
    // has passed. When both are set, `first` wins.
    static eWaitResult waitAny(IoEvent& first, IoEvent* second, std::chrono::nanoseconds realTimeout);

private:
    struct Waiter;

    void attach(Waiter* waiter);
    void detach(Waiter* waiter);

    mutable std::mutex m_mutex;
    bool m_set = false;
    std::vector<Waiter*> m_waiters;
};

}  // namespace Orv::Keel2
