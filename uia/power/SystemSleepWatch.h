#pragma once

#include <functional>
#include <memory>

namespace Orv::UIA {

// Tells, on the UI thread's message loop, when the machine is about to sleep and when it has woken
// again, for as long as the object lives. Each is told once per sleep. A hook must not destroy the
// watch.
class SystemSleepWatch {
public:
    struct tHooks {
        std::function<void()> suspending;
        std::function<void()> resumed;
    };

    // Starts watching, waiting for the system at most a couple of seconds. Returns nullptr when the
    // system does not tell (the trace says why in one line); the program goes on without the hooks.
    static std::unique_ptr<SystemSleepWatch> start(tHooks hooks);

    virtual ~SystemSleepWatch() = default;
};

}  // namespace Orv::UIA
