#pragma once

#include "gp/time/Clock.h"
#include "keel2/drivers/UsbTransferStatus.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace Orv::Keel2 {

// The answers a simulated bus owes: each is told to its listener on this object's thread once
// its delay of program time has run out, or never, until the host cancels the transfer.
class SimPendingAnswers {
public:
    SimPendingAnswers();
    ~SimPendingAnswers();
    SimPendingAnswers(const SimPendingAnswers&) = delete;
    SimPendingAnswers& operator=(const SimPendingAnswers&) = delete;

    // Returns the transfer id for cancel(). `delay` nothing: never answered.
    uint64_t add(const void* owner, UsbTransferListener* listener, UsbTransferStatus status, uint32_t length,
                 std::optional<GP::Clock::Duration> delay);
    // When this returns the listener has been told: Cancelled, or the answer that won the race.
    void cancel(uint64_t transferId);
    void cancelAllOf(const void* owner);
    size_t size() const;

private:
    struct Pending {
        const void* owner;
        UsbTransferListener* listener;
        UsbTransferStatus status;
        uint32_t length;
        std::optional<std::chrono::steady_clock::time_point> due;  // nothing: never answered
    };

    void deliver();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<uint64_t, Pending> m_pending;
    uint64_t m_nextId = 1;
    uint64_t m_delivering = 0;  // the answer being told outside the lock
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace Orv::Keel2
