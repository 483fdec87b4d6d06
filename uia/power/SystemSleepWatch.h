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

    virtual ~SystemSleepWatch() = default;
};

}  // namespace Orv::UIA
