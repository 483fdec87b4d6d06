#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/app/LoopWaiter.h"

#include <memory>
#include <vector>

namespace Orv::UIA {

// The UI thread's message loop: one wait over the sources' waitables, a wake-up for work queued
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

    // Takes over an object that must not be destroyed where it stands, such as a source that ends
    // in its own dispatch or a window closed from its own event, and destroys it when the
    // outermost pass now running ends (or the next pass, when none runs).
    template <class T>
    void deleteLater(std::unique_ptr<T> object) {
        if (object) m_deferredDeletions.emplace_back(std::move(object));
    }
    // Destroys what deleteLater holds now. Only for places where none of it can still be running:
    // the end of a pass, and the shutdown of what those objects belong to.
    void destroyDeferred();

private:
    bool contains(const ILoopSource* source) const;

    std::unique_ptr<LoopWaiter> m_waiter;
    std::vector<ILoopSource*> m_sources;
    // Type-erased owners: each keeps the deleter of the type it was given.
    std::vector<std::shared_ptr<void>> m_deferredDeletions;
    // Passes now running: more than one while a nested loop (a modal box) runs inside a dispatch.
    int m_passDepth = 0;
};

}  // namespace Orv::UIA
