#pragma once

#include "keel2/drivers/sim/SimArdenQ32.h"
#include "tools/usb-emulation/UsbEmulationReport.h"
#include "tools/usb-emulation/platform/linux/EmulatedUsbDevice.h"

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace Orv::Keel2 {

// An emulated USB bus for libusb, built with umockdev (the process runs under umockdev-wrapper;
// programs it starts see the bus too).
//
// Each plugged-in simulated controller becomes a full-speed sysfs USB device on bus 1 ("1-1",
// "1-2", ...) with the attributes the kernel gives it (ids, speed, the strings) and the model's
// own descriptors, and a /dev/bus/usb/001/DDD node whose usbdevfs ioctls an EmulatedUsbDevice
// answers. When the model leaves the bus (detach, manifestation, reset) the
// device is announced removed and taken out of sysfs; when it comes back it is added again
// under its new product id and a new device number and announced, as the kernel and udev do.
// Handles of an earlier attachment keep their node's handler and get ENODEV from the model.
//
// umockdev's handlers, the uevents and the watch for re-enumeration all run on one GLib thread.
class UsbEmulationTestbed {
public:
    static constexpr int kBus = 1;

    // Problems of the bus and requests it does not know go to `report`.
    explicit UsbEmulationTestbed(UsbEmulationReport report);
    ~UsbEmulationTestbed();
    UsbEmulationTestbed(const UsbEmulationTestbed&) = delete;
    UsbEmulationTestbed& operator=(const UsbEmulationTestbed&) = delete;

    // Plugs a controller into the next port; its device nodes get the given file mode. Returns
    // the port number (1, 2, ...).
    int plugIn(std::shared_ptr<SimArdenQ32> controller, mode_t nodeMode = 0666);

    // The device number of the port's present attachment, or nothing while it is away.
    std::optional<int> deviceNumber(int port) const;
    // The handler of every attachment the port has had, the present one last.
    std::vector<std::shared_ptr<EmulatedUsbDevice>> attachments(int port) const;

private:
    struct Port;

    void runOnLoop(const std::function<void()>& work) const;
    void followReEnumeration();
    void attach(Port& port, uint64_t connection);
    void detach(Port& port);
    std::string nodePath(int deviceNumber) const;

    const UsbEmulationReport m_report;
    UMockdevTestbed* m_testbed;
    std::string m_rootDir;  // where the test bed's /sys and /dev live
    GMainContext* m_context;
    GMainLoop* m_loop;
    std::thread m_thread;
    std::vector<std::unique_ptr<Port>> m_ports;  // touched on the GLib thread only
    int m_nextDeviceNumber = 2;                  // 1 is the root hub's
};

}  // namespace Orv::Keel2
