#pragma once

#include "gp/notify/DeviceChangeMessage.h"

#include <functional>

namespace Orv::GP {

// The platform's source of device-change broadcasts. It runs on a thread of its own and hands
// every broadcast to the sink it was made with. The platform makes it with
// createSystemDeviceChangeMonitor (gp/GpPlatform.h).
class DeviceChangeMonitor {
public:
    using Sink = std::function<void(const DeviceChangeMessage&)>;

    virtual ~DeviceChangeMonitor() = default;

    // False when the platform offers no broadcasts here.
    virtual bool start() = 0;
    // Returns once the monitor thread has ended; no sink call runs afterwards.
    virtual void stop() = 0;
};

}  // namespace Orv::GP
