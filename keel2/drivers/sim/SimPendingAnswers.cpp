/*
 * Holds answers that are owed later in one map and tells them from one worker thread, earliest due
 * time first. add() files an entry and wakes the thread, while cancel() takes an entry out and
 * tells its listener itself. Whichever side erases the entry under the mutex does the telling, so
 * a listener doesn't hear twice.
 */
#include "keel2/drivers/sim/SimPendingAnswers.h"

#include <vector>

namespace Orv::Keel2 {

SimPendingAnswers::SimPendingAnswers() {
    m_thread = std::thread([this] { deliver(); });
}

SimPendingAnswers::~SimPendingAnswers() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

uint64_t SimPendingAnswers::add(const void* owner, UsbTransferListener* listener, UsbTransferStatus status,
                                uint32_t length, std::optional<GP::Clock::Duration> delay) {
    Pending pending{owner, listener, status, length, std::nullopt};
    if (delay) pending.due = std::chrono::steady_clock::now() + GP::Clock::toRealDuration(*delay);
    uint64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_pending.emplace(id, pending);
    }
    // The thread may be asleep until a later due time: if it waits for an entry due in 500 ms, a
    // new one due in 10 ms needs this wake-up to be told on time.
    m_changed.notify_all();
    return id;
}

void SimPendingAnswers::cancel(uint64_t transferId) {
    UsbTransferListener* listener = nullptr;
    {
        std::unique_lock lock(m_mutex);
        // deliver() erases an entry before telling it, so an id missing from the map may still be
        // in the middle of its call. The wait lasts until that call has returned, so a listener
        // must not cancel its own transfer from inside onTransferComplete().
        m_changed.wait(lock, [&] { return m_delivering != transferId; });
        auto found = m_pending.find(transferId);
        if (found == m_pending.end()) return;  // it has been told already
        listener = found->second.listener;
        m_pending.erase(found);
    }
    listener->onTransferComplete(UsbTransferStatus::eCancelled, 0);
}

void SimPendingAnswers::cancelAllOf(const void* owner) {
    std::vector<uint64_t> ids;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, pending] : m_pending) {
            if (pending.owner == owner) ids.push_back(id);
        }
    }
    for (uint64_t id : ids) cancel(id);
}

size_t SimPendingAnswers::size() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

void SimPendingAnswers::deliver() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            // The map is ordered by id and the comparison is strict, so of two entries due at the
            // same moment the one added first goes first.
            if (it->second.due && (next == m_pending.end() || *it->second.due < *next->second.due)) next = it;
        }
        if (next == m_pending.end()) {
            m_changed.wait(lock);
            continue;
        }
        const auto due = *next->second.due;  // a copy: the entry may be cancelled while this thread waits
        if (std::chrono::steady_clock::now() < due) {
            m_changed.wait_until(lock, due);
            continue;
        }
        // Told outside the lock, so the listener may submit again; a cancel that comes now waits
        // until the listener has been told.
        Pending pending = next->second;
        m_delivering = next->first;
        m_pending.erase(next);
        lock.unlock();
        pending.listener->onTransferComplete(pending.status, pending.length);
        lock.lock();
        m_delivering = 0;
        m_changed.notify_all();
    }
}

}  // namespace Orv::Keel2
