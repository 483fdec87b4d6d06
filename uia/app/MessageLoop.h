#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/app/LoopWaiter.h"

#include <memory>
#include <vector>

namespace Orv::UIA {

// The UI thread's message loop: one wait over the sources' descriptors, a wake-up for work queued
// by other threads, and the earliest deadline; then every ready source runs once, in the order in
// which the sources were added.
class MessageLoop {
public:
    // The process's loop. It lives until the process ends, like a thread's message queue, so
    // sources may leave it from static destructors.
    static MessageLoop& current();

    MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // UI thread only; a source may leave (or join) while sources run.
    void addSource(ILoopSource* source);
    void removeSource(ILoopSource* source);

    // Any thread: makes the current or next wait return at once.
    void wake();

    // Waits until something is ready and runs it; one pass of the loop.
    void runOnePass();

private:
    bool contains(const ILoopSource* source) const;

    std::unique_ptr<LoopWaiter> m_waiter;
    std::vector<ILoopSource*> m_sources;
};

}  // namespace Orv::UIA
