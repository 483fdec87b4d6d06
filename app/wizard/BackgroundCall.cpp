#include "app/wizard/BackgroundCall.h"

#include <system_error>

namespace Orv {

BackgroundCall::~BackgroundCall() { join(); }

bool BackgroundCall::start(std::function<bool()> call) {
    if (busy()) {
        return false;
    }
    join();
    m_state.store(eRunning, std::memory_order_relaxed);
    auto run = [this, call = std::move(call)] {
        m_state.store(call() ? eAnsweredTrue : eAnsweredFalse, std::memory_order_release);
    };
    try {
        m_thread = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
    return true;
}

std::optional<bool> BackgroundCall::takeAnswer() {
    const int state = m_state.load(std::memory_order_acquire);
    if (state != eAnsweredFalse && state != eAnsweredTrue) {
        return std::nullopt;
    }
    join();
    m_state.store(eIdle, std::memory_order_relaxed);
    return state == eAnsweredTrue;
}

void BackgroundCall::join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace Orv
