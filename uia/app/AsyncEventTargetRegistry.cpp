/*
 * Delivers event codes to targets by id, at once through send or later through post, which queues
 * the pair and wakes the message loop for dispatch to send.
 */
#include "uia/app/AsyncEventTargetRegistry.h"

#include "uia/app/EventTarget.h"
#include "uia/app/MessageLoop.h"

namespace Orv::UIA {

AsyncEventTargetRegistry::AsyncEventTargetRegistry() { MessageLoop::current().addSource(this); }

AsyncEventTargetRegistry::~AsyncEventTargetRegistry() { MessageLoop::current().removeSource(this); }

void AsyncEventTargetRegistry::add(int32_t id, EventTarget* target) {
    std::lock_guard lock(m_lock);
    m_targets[id] = target;
}

void AsyncEventTargetRegistry::remove(int32_t id) {
    std::lock_guard lock(m_lock);
    m_targets.erase(id);
}

bool AsyncEventTargetRegistry::send(int32_t id, uint32_t eventCode) {
    // The lock is held through sendEvent, so a remove on another thread returns only after a
    // delivery in progress has ended.
    std::lock_guard lock(m_lock);
    auto found = m_targets.find(id);
    if (found == m_targets.end()) return false;
    found->second->sendEvent(eventCode, nullptr, nullptr);
    return true;
}

void AsyncEventTargetRegistry::post(int32_t id, uint32_t eventCode) {
    {
        std::lock_guard lock(m_postedLock);
        m_posted.emplace_back(id, eventCode);
    }
    MessageLoop::current().wake();
}

bool AsyncEventTargetRegistry::hasPendingEvents() const {
    std::lock_guard lock(m_postedLock);
    return !m_posted.empty();
}

void AsyncEventTargetRegistry::dispatch(bool, GP::Clock::TimePoint) {
    std::vector<std::pair<int32_t, uint32_t>> posted;
    {
        std::lock_guard lock(m_postedLock);
        // Taking the whole batch frees the queue lock before handlers run; what they post waits
        // for the next dispatch.
        posted.swap(m_posted);
    }
    // An id removed since its post is skipped, as send finds no target.
    for (const auto& [id, eventCode] : posted) send(id, eventCode);
}

}  // namespace Orv::UIA
