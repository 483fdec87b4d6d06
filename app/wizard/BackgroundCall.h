#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace Orv {

// Runs one blocking call at a time on a helper thread, so that the UI thread keeps painting and
// answering while a device search or a switch into update mode takes its seconds. The UI thread
// asks for the answer from its timer; the answer is published with a release store, so whatever
// the call left behind (an opened device) is visible to the thread that takes it.
//
// The helper thread is always joined: by the next start, or by the destructor, which waits for a
// call still running. UI thread only.
class BackgroundCall {
public:
    BackgroundCall() = default;
    ~BackgroundCall();
    BackgroundCall(const BackgroundCall&) = delete;
    BackgroundCall& operator=(const BackgroundCall&) = delete;

    // Starts the call; false, and nothing started, while a previous call's answer has not been
    // taken. When the system cannot start a thread, the call runs here and now instead.
    bool start(std::function<bool()> call);
    // From start until the answer is taken.
    bool busy() const { return m_state.load(std::memory_order_acquire) != eIdle; }
    // The call's answer once it is there, handed out once; nothing while it runs or when no
    // call was started.
    std::optional<bool> takeAnswer();

private:
    enum eState : int { eIdle, eRunning, eAnsweredFalse, eAnsweredTrue };

    void join();

    std::thread m_thread;
    std::atomic<int> m_state{eIdle};
};

}  // namespace Orv
