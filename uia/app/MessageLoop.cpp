#include "uia/app/MessageLoop.h"

#include "uia/UiaPlatform.h"

#include <algorithm>

namespace Orv::UIA {

MessageLoop& MessageLoop::current() {
    static MessageLoop* loop = new MessageLoop;
    return *loop;
}

MessageLoop::MessageLoop() : m_waiter(Platform::createLoopWaiter()) {}

void MessageLoop::addSource(ILoopSource* source) {
    if (!contains(source)) m_sources.push_back(source);
}

void MessageLoop::removeSource(ILoopSource* source) { std::erase(m_sources, source); }

bool MessageLoop::contains(const ILoopSource* source) const {
    return std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end();
}

void MessageLoop::wake() { m_waiter->wake(); }

void MessageLoop::destroyDeferred() {
    // Destructors may hand over more objects; they go in the next round.
    while (!m_deferredDeletions.empty()) {
        std::vector<std::shared_ptr<void>> batch;
        batch.swap(m_deferredDeletions);
    }
}

void MessageLoop::runOnePass() {
    ++m_passDepth;
    // Sources may join or leave while others run, so the pass works on a copy and skips any that
    // have left in the meantime.
    std::vector<ILoopSource*> sources = m_sources;
    std::vector<tLoopWaitable> waitables;
    waitables.reserve(sources.size());
    // Objects waiting for deletion make the outermost pass come round at once, so they are not held
    // while the loop sleeps. (A nested pass must wait: they go only when the outer one ends.)
    bool pending = m_passDepth == 1 && !m_deferredDeletions.empty();
    std::optional<GP::Clock::TimePoint> deadline;
    for (ILoopSource* source : sources) {
        waitables.push_back(source->waitable());
        pending = pending || source->hasPendingEvents();
        if (auto next = source->nextDeadline(); next && (!deadline || *next < *deadline)) deadline = next;
    }

    std::optional<std::chrono::nanoseconds> timeout;
    if (pending) {
        timeout = std::chrono::nanoseconds::zero();
    } else if (deadline) {
        timeout =
            std::max(std::chrono::nanoseconds::zero(), std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                           GP::Clock::toRealDuration(*deadline - GP::Clock::now())));
    }
    std::unique_ptr<bool[]> signalled(new bool[sources.size()]());
    m_waiter->wait(waitables, std::span<bool>(signalled.get(), sources.size()), timeout);

    GP::Clock::TimePoint now = GP::Clock::now();
    for (size_t i = 0; i < sources.size(); ++i) {
        ILoopSource* source = sources[i];
        if (!contains(source)) continue;
        auto next = source->nextDeadline();
        bool due = next && *next <= now;
        if (signalled[i] || due || source->hasPendingEvents()) source->dispatch(signalled[i], now);
    }
    // An outer pass may still be inside the dispatch of something handed over during this one.
    if (--m_passDepth == 0) destroyDeferred();
}

}  // namespace Orv::UIA
