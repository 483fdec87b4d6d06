#include "keel2/IoEvent.h"

#include <algorithm>
#include <condition_variable>

namespace Orv::Keel2 {

// One waiting thread. An event that is set wakes every waiter attached to it; the waiter then
// looks at its events again. The event's lock is never held while a waiter sleeps, and a waiter
// never holds its own lock while it takes an event's lock, so the two cannot deadlock.
struct IoEvent::Waiter {
    std::mutex mutex;
    std::condition_variable wake;
    bool woken = false;
};

void IoEvent::set() {
    std::lock_guard lock(m_mutex);
    m_set = true;
    for (Waiter* waiter : m_waiters) {
        std::lock_guard waiterLock(waiter->mutex);
        waiter->woken = true;
        waiter->wake.notify_one();
    }
}

void IoEvent::reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool IoEvent::isSet() const {
    std::lock_guard lock(m_mutex);
    return m_set;
}

void IoEvent::attach(Waiter* waiter) {
    std::lock_guard lock(m_mutex);
    m_waiters.push_back(waiter);
}

void IoEvent::detach(Waiter* waiter) {
    std::lock_guard lock(m_mutex);
    m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), waiter));
}

IoEvent::eWaitResult IoEvent::waitAny(IoEvent& first, IoEvent* second, std::chrono::nanoseconds realTimeout) {
    if (first.isSet()) return eFirst;
    if (second != nullptr && second->isSet()) return eSecond;

    Waiter waiter;
    first.attach(&waiter);
    if (second != nullptr) second->attach(&waiter);
    auto deadline = std::chrono::steady_clock::now() + realTimeout;
    eWaitResult result = eTimedOut;
    for (;;) {
        if (first.isSet()) {
            result = eFirst;
            break;
        }
        if (second != nullptr && second->isSet()) {
            result = eSecond;
            break;
        }
        std::unique_lock lock(waiter.mutex);
        if (!waiter.woken && !waiter.wake.wait_until(lock, deadline, [&] { return waiter.woken; })) break;
        waiter.woken = false;
    }
    first.detach(&waiter);
    if (second != nullptr) second->detach(&waiter);
    return result;
}

}  // namespace Orv::Keel2
