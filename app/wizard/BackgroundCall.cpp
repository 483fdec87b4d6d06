#include "app/wizard/BackgroundCall.h"

#include <chrono>

namespace Orv {

bool BackgroundCall::start(std::function<bool()> call) {
    if (m_busy) return false;
    m_answer.store(false, std::memory_order_relaxed);
    m_ranHere = !m_worker.start([this, call] { m_answer.store(call(), std::memory_order_relaxed); });
    if (m_ranHere) m_answer.store(call(), std::memory_order_relaxed);
    m_busy = true;
    return true;
}

std::optional<bool> BackgroundCall::takeAnswer() {
    // The worker's end is published under its lock after the answer, and joined here.
    if (!m_busy || (!m_ranHere && !m_worker.waitForEnd(std::chrono::nanoseconds::zero()))) return std::nullopt;
    m_busy = false;
    return m_answer.load(std::memory_order_relaxed);
}

}  // namespace Orv
