#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Orv::GP {

// A thread for one task at a time, that can be asked to stop and tells when its task has ended.
//
// The task runs with the thread's stop token current (StopScope), so the clock's sleeps and the
// device waits are its interruption points; an Interrupted thrown there ends the task quietly.
// Destroying the worker asks a running task to stop and waits for it.
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts `task` on a new thread. False when a task still runs, or when the system could not
    // start a thread.
    bool start(std::function<void()> task);

    // Whether the last task started has ended, however it left; false before the first start.
    // Never waits.
    bool hasEnded() const;

    // Waits up to a real (wall-clock) duration for the running task to end and then joins its
    // thread. True when no task runs any more.
    bool waitForEnd(std::chrono::nanoseconds duration);

    // Asks the running task to stop at its next interruption point; does not wait.
    void requestStop();

private:
    struct tEnd {
        mutable std::mutex mutex;
        std::condition_variable reached;
        bool ended = false;
    };

    std::shared_ptr<tEnd> m_end;
    std::jthread m_thread;
};

}  // namespace Orv::GP
