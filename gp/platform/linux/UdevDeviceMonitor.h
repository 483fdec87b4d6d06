#pragma once

#include "gp/notify/DeviceChangeMonitor.h"
#include "gp/platform/posix/UniqueFd.h"

#include <set>
#include <string>
#include <thread>

struct udev;
struct udev_device;
struct udev_monitor;

namespace Orv::GP {

// Linux source of device-change broadcasts: a libudev monitor for USB devices and interfaces and
// a watch on the mount table, read by one thread that waits on both and on a wake-up descriptor.
//
// USB devices are announced in the generic USB class, DFU interfaces (class 0xFE, subclass 1) in
// the vendor DFU class and HID interfaces in the HID class, with the paths that the USB driver
// of Keel2 lists, so a listener sees the same names in a broadcast and in a scan.
class UdevDeviceMonitor : public DeviceChangeMonitor {
public:
    explicit UdevDeviceMonitor(Sink sink);
    ~UdevDeviceMonitor() override;
    UdevDeviceMonitor(const UdevDeviceMonitor&) = delete;
    UdevDeviceMonitor& operator=(const UdevDeviceMonitor&) = delete;

    bool start() override;
    void stop() override;

private:
    void run();
    void readUdevEvent();
    void readMountChange();
    std::set<std::string> mountedVolumes() const;
    void release();

    Sink m_sink;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    GP::UniqueFd m_wakeFd;
    GP::UniqueFd m_mountTableFd;
    std::set<std::string> m_mounted;
    std::thread m_thread;
};

}  // namespace Orv::GP
