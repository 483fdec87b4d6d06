#pragma once

#include "gp/notify/DeviceNotificationListener.h"

namespace Orv::GP {

// GP's own listener: it keeps the volume list up to date and tells the volume observers.
class DeviceNotificationHelper : public DeviceNotificationListener {
public:
    // Volume tracking runs from Init_GP to GP's shut-down, after device notifications start and
    // before they stop.
    static void startVolumeTracking();
    static void stopVolumeTracking();

    void onVolumeChange(int removed, const std::string& volume) override;

    // "C:" for the one-letter name "c"; a mount point ("/" included) stays as it is.
    static std::string driveName(const std::string& volume);
};

}  // namespace Orv::GP
