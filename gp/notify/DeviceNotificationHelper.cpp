/*
 * Links device broadcasts to the volume list. One process-wide helper registers itself as a
 * listener; on a volume change it first drops the drive or rescans the list, then notifies the
 * volume observers.
 */
#include "gp/notify/DeviceNotificationHelper.h"

#include "gp/notify/DeviceNotifications.h"
#include "gp/notify/VolumeList.h"

#include <cctype>

namespace Orv::GP {

namespace {

DeviceNotificationHelper& helper() {
    static DeviceNotificationHelper instance;
    return instance;
}

}  // namespace

void DeviceNotificationHelper::startVolumeTracking() {
    VolumeList::rescan();
    // addListener ignores calls made before notifications have started, so starting earlier would
    // leave the helper unregistered.
    DeviceNotifications::addListener(&helper());
}

void DeviceNotificationHelper::stopVolumeTracking() { DeviceNotifications::removeListener(&helper()); }

void DeviceNotificationHelper::onVolumeChange(int removed, const std::string& volume) {
    std::string drive = driveName(volume);
    if (removed) {
        VolumeList::drop(drive);
    } else {
        VolumeList::rescan();
    }
    VolumeList::notifyObservers(removed, drive);
}

std::string DeviceNotificationHelper::driveName(const std::string& volume) {
    // The cast matters: isalpha is undefined for negative char values, which bytes of a non-ASCII
    // name can be.
    if (volume.size() != 1 || !std::isalpha(static_cast<unsigned char>(volume[0]))) return volume;
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(volume[0])))) + ":";
}

}  // namespace Orv::GP
