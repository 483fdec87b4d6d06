#pragma once

#include "uia/app/ILoopSource.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Orv::UIA {

class EventTarget;

// Targets that other code reaches by a 32-bit id rather than a pointer. A command sent or posted
// to an id becomes sendEvent(code) on the target registered under it, on the UI thread, with the
// registry locked while the target runs.
class AsyncEventTargetRegistry : public ILoopSource {
public:
    AsyncEventTargetRegistry();
    ~AsyncEventTargetRegistry() override;
    AsyncEventTargetRegistry(const AsyncEventTargetRegistry&) = delete;
    AsyncEventTargetRegistry& operator=(const AsyncEventTargetRegistry&) = delete;

    // Any thread.
    void add(int32_t id, EventTarget* target);
    void remove(int32_t id);

    // UI thread: delivers at once; false when no target has the id.
    bool send(int32_t id, uint32_t eventCode);
    // Any thread: delivers at the loop's next pass.
    void post(int32_t id, uint32_t eventCode);

    bool hasPendingEvents() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    mutable std::recursive_mutex m_lock;
    std::map<int32_t, EventTarget*> m_targets;
    mutable std::mutex m_postedLock;
    std::vector<std::pair<int32_t, uint32_t>> m_posted;
};

}  // namespace Orv::UIA
