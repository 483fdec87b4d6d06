#include "uia/app/InternalWindow.h"

#include "gp/common/FatalError.h"
#include "uia/app/Application.h"
#include "uia/app/MessageLoop.h"

#include <algorithm>
#include <utility>

namespace Orv::UIA {

InternalWindow::InternalWindow(Application& application) : m_application(application) {
    MessageLoop::current().addSource(this);
}

InternalWindow::~InternalWindow() { MessageLoop::current().removeSource(this); }

void InternalWindow::post(std::function<void()> function) {
    GP_ASSERT(function);
    {
        std::lock_guard lock(m_queueLock);
        m_pending.push_back(std::move(function));
    }
    MessageLoop::current().wake();
}

uint64_t InternalWindow::callLater(int64_t delayMicroseconds, std::function<void()> function) {
    GP_ASSERT(function);
    GP::Clock::TimePoint due = GP::Clock::now() + std::chrono::microseconds(std::max<int64_t>(delayMicroseconds, 0));
    uint64_t id;
    {
        std::lock_guard lock(m_oneShotLock);
        id = m_nextOneShotId++;
        m_oneShots.emplace(id, tDelayedCall{due, std::move(function)});
    }
    // The loop may be waiting for a later deadline; it must look again.
    MessageLoop::current().wake();
    return id;
}

void InternalWindow::cancelCallLater(uint64_t id) {
    std::function<void()> cancelled;
    {
        std::lock_guard lock(m_oneShotLock);
        auto found = m_oneShots.find(id);
        if (found == m_oneShots.end()) return;
        cancelled = std::move(found->second.function);
        m_oneShots.erase(found);
    }
    // The function (and what it captured) is destroyed outside the lock, since its destructor may
    // call back into this object.
}

bool InternalWindow::runPostedFunctions() {
    // The batch is local, not a member: a posted function may run a nested loop (a modal box)
    // whose passes run later batches while this one is still being walked.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_queueLock);
        if (m_pending.empty()) return false;
        std::swap(m_pending, batch);
    }
    for (std::function<void()>& function : batch) function();
    return true;
}

void InternalWindow::runDueCalls(GP::Clock::TimePoint now) {
    std::vector<std::pair<GP::Clock::TimePoint, uint64_t>> due;
    {
        std::lock_guard lock(m_oneShotLock);
        for (const auto& [id, call] : m_oneShots) {
            if (call.due <= now) due.emplace_back(call.due, id);
        }
    }
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        std::function<void()> function;
        {
            // An earlier call of this batch may have cancelled this one.
            std::lock_guard lock(m_oneShotLock);
            auto found = m_oneShots.find(entry.second);
            if (found == m_oneShots.end()) continue;
            function = std::move(found->second.function);
            m_oneShots.erase(found);
        }
        function();
    }
}

bool InternalWindow::hasPendingEvents() const {
    std::lock_guard lock(m_queueLock);
    return !m_pending.empty();
}

std::optional<GP::Clock::TimePoint> InternalWindow::nextDeadline() const {
    std::lock_guard lock(m_oneShotLock);
    std::optional<GP::Clock::TimePoint> earliest;
    for (const auto& entry : m_oneShots) {
        if (!earliest || entry.second.due < *earliest) earliest = entry.second.due;
    }
    return earliest;
}

// Posted work runs before delayed calls, as posted messages come before timer messages.
void InternalWindow::dispatch(bool, GP::Clock::TimePoint now) {
    if (hasPendingEvents()) {
        m_application.timerManager().catchUpTick();
        runPostedFunctions();
    }
    runDueCalls(now);
}

}  // namespace Orv::UIA
