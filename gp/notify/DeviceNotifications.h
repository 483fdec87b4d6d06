#pragma once

#include "gp/notify/DeviceChangeMessage.h"
#include "gp/notify/DeviceNotificationListener.h"

#include <cstdint>
#include <string>

namespace Orv::GP {

// The process's one receiver of device-change broadcasts and its ordered list of listeners.
//
// It exists from startDeviceNotifications (run by Init_GP) to stopDeviceNotifications (run at
// shut-down); calls made outside that span are ignored. The platform's monitor thread feeds it (a
// udev monitor and the mount table on Linux, a hidden notification window on Windows): USB
// interface arrivals and removals and volume changes; tests feed it with deliver().
class DeviceNotifications {
public:
    // The monitor of the system's broadcasts is optional so that tests can drive the registry
    // alone. The registry starts in any case; the result is false when the monitor was asked for
    // and could not start (a machine without udev, a container), so the caller can say that device
    // changes will only be seen by scanning.
    static bool startDeviceNotifications(uint32_t applicationCode, bool withSystemMonitor = true);
    static void stopDeviceNotifications();

    static void addListener(DeviceNotificationListener* listener);
    static void removeListener(DeviceNotificationListener* listener);

    // Hands one broadcast to the listeners, under the registry's recursive lock, so a listener
    // may add or remove listeners (itself included) from inside its call.
    static void deliver(const DeviceChangeMessage& message);

    // The identifiers the receiver is known by: a class name that differs between two copies of
    // this library in one process, and a title that carries the application's code.
    static std::string receiverClassName();
    // "Orv-XXXX-DeviceNotificationWindow" with the code given at start, most significant byte
    // first, a byte below 32 written as '?'; empty while the registry is not started.
    static std::string receiverTitle();
};

}  // namespace Orv::GP
