/*
 * Keeps a stop token and a count of disabling scopes for each thread, so waiting code learns of a
 * stop without being passed a token. The scope objects change this state; the interruption points
 * read it and throw.
 */
#include "gp/thread/Interruption.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace Orv::GP {

namespace {

struct ThreadStop {
    std::stop_token token;
    // A count, not a flag, so scopes nest: with two alive, ending the inner one leaves 1, still
    // disabled.
    int disabledScopes = 0;
};

thread_local ThreadStop t_stop;

bool interruptionEnabled() { return t_stop.disabledScopes == 0 && t_stop.token.stop_possible(); }

}  // namespace

StopScope::StopScope(std::stop_token token) : m_previous(std::exchange(t_stop.token, std::move(token))) {}

StopScope::~StopScope() { t_stop.token = std::move(m_previous); }

InterruptionDisabled::InterruptionDisabled() { ++t_stop.disabledScopes; }

InterruptionDisabled::~InterruptionDisabled() { --t_stop.disabledScopes; }

bool stopRequested() { return t_stop.token.stop_requested(); }

void interruptionPoint() {
    if (interruptionEnabled() && t_stop.token.stop_requested()) throw Interrupted{};
}

void sleepInterruptibly(std::chrono::nanoseconds duration) {
    if (!interruptionEnabled()) {
        if (duration > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(duration);
        return;
    }
    if (duration > std::chrono::nanoseconds::zero()) {
        // Nothing notifies this variable but the stop request itself.
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate is never true, so the wait lasts until the time runs out or a stop is
        // requested; the call below turns the stop into a throw.
        wake.wait_for(lock, t_stop.token, duration, [] { return false; });
    }
    interruptionPoint();
}

}  // namespace Orv::GP
