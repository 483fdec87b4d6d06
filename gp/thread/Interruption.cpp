#include "gp/thread/Interruption.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace Orv::GP {

namespace {

// The thread's state points at the token of its innermost StopScope, which lives on the thread's
// own stack, so the thread-local itself is trivially destructible: mingw-w64's thread-local
// destructors run after the thread's storage is partly gone, and one that destroys a stop_token
// corrupts the heap at every thread's end.
struct ThreadStop {
    const std::stop_token* token = nullptr;
    // A count, not a flag, so scopes nest: with two alive, ending the inner one leaves 1, still
    // disabled.
    int disabledScopes = 0;
};

thread_local ThreadStop t_stop;

bool interruptionEnabled() { return t_stop.disabledScopes == 0 && t_stop.token && t_stop.token->stop_possible(); }

}  // namespace

StopScope::StopScope(std::stop_token token)
    : m_token(std::move(token)), m_previous(std::exchange(t_stop.token, &m_token)) {}

StopScope::~StopScope() { t_stop.token = m_previous; }

InterruptionDisabled::InterruptionDisabled() { ++t_stop.disabledScopes; }

InterruptionDisabled::~InterruptionDisabled() { --t_stop.disabledScopes; }

bool stopRequested() { return t_stop.token && t_stop.token->stop_requested(); }

void interruptionPoint() {
    if (interruptionEnabled() && t_stop.token->stop_requested()) throw Interrupted{};
}

// A timed wait may end a little before its time (mingw-w64's waits count whole milliseconds of a
// coarser tick), and a device that wants its poll timeout honoured tells the difference: each sleep
// goes on until the steady clock has reached its end.
void sleepInterruptibly(std::chrono::nanoseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    if (!interruptionEnabled()) {
        for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
            std::this_thread::sleep_for(deadline - now);
        }
        return;
    }
    // Nothing notifies this variable but the stop request itself.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    while (std::chrono::steady_clock::now() < deadline && !t_stop.token->stop_requested()) {
        wake.wait_until(lock, *t_stop.token, deadline, [] { return false; });
    }
    interruptionPoint();
}

}  // namespace Orv::GP
