/*
 * Runs a task on its own thread and reports its end through a record that the worker and the
 * thread share. The task runs under a stop scope; once it is over the thread marks the record
 * ended, and waitForEnd waits for that mark before it joins.
 */
#include "gp/thread/WorkerThread.h"

#include "gp/thread/Interruption.h"

#include <system_error>

namespace Orv::GP {

WorkerThread::~WorkerThread() {
    requestStop();
    if (m_thread.joinable()) m_thread.join();
}

bool WorkerThread::start(std::function<void()> task) {
    // A zero wait joins a thread whose task has ended, and fails without waiting while one runs.
    if (!waitForEnd(std::chrono::nanoseconds::zero())) return false;
    auto end = std::make_shared<tEnd>();
    try {
        m_thread = std::jthread([end, task = std::move(task)](std::stop_token token) {
            {
                StopScope scope(std::move(token));
                try {
                    task();
                } catch (const Interrupted&) {
                    // Told to stop: the task ends here.
                }
            }
            std::lock_guard lock(end->mutex);
            end->ended = true;
            end->reached.notify_all();
        });
    } catch (const std::system_error&) {
        // m_end still holds the earlier task's record, so hasEnded keeps answering for that one.
        return false;
    }
    m_end = std::move(end);
    return true;
}

bool WorkerThread::hasEnded() const {
    if (!m_end) return false;
    std::lock_guard lock(m_end->mutex);
    return m_end->ended;
}

bool WorkerThread::waitForEnd(std::chrono::nanoseconds duration) {
    if (!m_thread.joinable()) return true;
    {
        std::unique_lock lock(m_end->mutex);
        if (!m_end->reached.wait_for(lock, duration, [&] { return m_end->ended; })) return false;
    }
    m_thread.join();
    return true;
}

void WorkerThread::requestStop() { m_thread.request_stop(); }

}  // namespace Orv::GP
