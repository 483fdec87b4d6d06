#pragma once

#include "gp/notify/DeviceInterfaceBroadcast.h"

#include <string>

namespace Orv::GP {

// Receives the device-change broadcasts of the notification registry. Every operation has an
// empty default, so a listener overrides only what it cares about. `removed` is 0 for an arrival
// and 1 for a removal.
class DeviceNotificationListener {
public:
    virtual ~DeviceNotificationListener() = default;

    virtual void onDeviceChange(int removed) { (void)removed; }
    virtual void onDeviceInterfaceChange(int removed, const DeviceInterfaceBroadcast& broadcast) {
        (void)removed;
        (void)broadcast;
    }
    // `volume` is a one-letter drive name for a drive-letter broadcast, or the mount point of a
    // volume that the Linux monitor saw being mounted or unmounted.
    virtual void onVolumeChange(int removed, const std::string& volume) {
        (void)removed;
        (void)volume;
    }
};

}  // namespace Orv::GP
