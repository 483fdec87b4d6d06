#pragma once

#include "gp/thread/WorkerThread.h"

#include <atomic>
#include <functional>
#include <optional>

namespace Orv {

// Runs one blocking call at a time on a helper thread, so that the UI thread keeps painting and
// answering while a device search or a switch into update mode takes its seconds. The UI thread
// asks for the answer from its timer; the answer is there once the helper thread has ended, so
// whatever the call left behind (an opened device) is visible to the thread that takes it.
//
// The call runs on a GP::WorkerThread: the clock's sleeps and the device waits are its
// interruption points. Destroying a BackgroundCall asks a running call to stop there and waits
// for it, so closing the window never waits out a switch into update mode. UI thread only.
class BackgroundCall {
public:
    BackgroundCall() = default;
    ~BackgroundCall() = default;
    BackgroundCall(const BackgroundCall&) = delete;
    BackgroundCall& operator=(const BackgroundCall&) = delete;

    // Starts the call; false, and nothing started, while a previous call's answer has not been
    // taken. When the system cannot start a thread, the call runs here and now instead.
    bool start(std::function<bool()> call);
    // From start until the answer is taken.
    bool busy() const { return m_busy; }
    // The call's answer once it is there, handed out once; nothing while it runs or when no
    // call was started.
    std::optional<bool> takeAnswer();

private:
    bool m_busy = false;
    // The call ran on this thread: its answer is there without a helper thread to end.
    bool m_ranHere = false;
    std::atomic<bool> m_answer{false};
    GP::WorkerThread m_worker;
};

}  // namespace Orv
