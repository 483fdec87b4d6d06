/*
 * Turns udev's USB events and changes of the mount table into device-change broadcasts. start
 * opens both sources and a wake descriptor, records the volumes mounted at that time and launches
 * a thread that sleeps in poll. That thread calls the sink directly, and it alone uses the
 * recorded volumes once it runs. stop wakes the thread through the descriptor, joins it and only
 * then releases what it was using.
 */
#include "gp/platform/linux/UdevDeviceMonitor.h"

#include "gp/GpPlatform.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceInterfacePath.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace Orv::GP {

namespace {

// A device or interface event of the "usb" subsystem as a broadcast; nothing for root hubs and
// for interfaces of other classes.
std::optional<DeviceInterfaceBroadcast> broadcastFor(udev_device* device) {
    // These values come with the event itself, so they can still be read on a removal, when the
    // device's sysfs directory may be gone.
    const char* devtype = udev_device_get_devtype(device);
    const char* product = udev_device_get_property_value(device, "PRODUCT");
    const char* sysname = udev_device_get_sysname(device);
    if (devtype == nullptr || product == nullptr || sysname == nullptr) return std::nullopt;

    unsigned vendor = 0, productId = 0, revision = 0;
    // PRODUCT holds hexadecimal numbers without leading zeros: "1234/a30/44" is vendor 0x1234,
    // product 0x0a30, revision 0x0044.
    if (std::sscanf(product, "%x/%x/%x", &vendor, &productId, &revision) != 3) return std::nullopt;

    // Device names are "<bus>-<port chain>", interface names add ":<config>.<interface>".
    std::string name = sysname;
    DeviceInterfacePath path;
    path.vendorId = static_cast<uint16_t>(vendor);
    path.productId = static_cast<uint16_t>(productId);
    path.revision = static_cast<uint16_t>(revision);
    // For the interface "1-1.4:1.0" this leaves the device name "1-1.4". A device's own name has
    // no colon, and substr with npos then keeps all of it.
    size_t colon = name.find(':');
    std::string deviceName = name.substr(0, colon);
    size_t dash = deviceName.find('-');
    // Root hubs are named like "usb1", without a dash, and end here.
    if (dash == std::string::npos) return std::nullopt;
    // atoi stops at the dash, so "1-1.4" gives bus 1 and port chain "1.4".
    path.location = DeviceInterfacePath::usbLocation(static_cast<unsigned>(std::atoi(deviceName.c_str())),
                                                     deviceName.substr(dash + 1));

    if (std::strcmp(devtype, "usb_device") == 0) {
        path.interfaceClass = kUsbDeviceInterfaceClass;
    } else if (std::strcmp(devtype, "usb_interface") == 0 && colon != std::string::npos) {
        const char* triple = udev_device_get_property_value(device, "INTERFACE");
        unsigned cls = 0, subclass = 0, protocol = 0;
        // Unlike PRODUCT, INTERFACE is decimal: "254/1/1" is class 0xFE, subclass 1.
        if (triple == nullptr || std::sscanf(triple, "%u/%u/%u", &cls, &subclass, &protocol) != 3) return std::nullopt;
        if (cls == 0xFE && subclass == 1) {
            path.interfaceClass = kVendorDfuInterfaceClass;
        } else if (cls == 3) {
            path.interfaceClass = kHidInterfaceClass;
        } else {
            return std::nullopt;
        }
        // The search starts at the colon because the port chain may contain dots too. In
        // "1-1.4:1.0" it finds the last dot, which gives interface 0.
        size_t dot = name.find('.', colon);
        if (dot == std::string::npos) return std::nullopt;
        path.interfaceNumber = std::atoi(name.c_str() + dot + 1);
    } else {
        return std::nullopt;
    }
    std::string text = path.format();
    // Widens the path one character at a time, which is right for ASCII text.
    return DeviceInterfaceBroadcast{path.interfaceClass, std::wstring(text.begin(), text.end())};
}

}  // namespace

std::unique_ptr<DeviceChangeMonitor> createSystemDeviceChangeMonitor(DeviceChangeMonitor::Sink sink) {
    return std::make_unique<UdevDeviceMonitor>(std::move(sink));
}

UdevDeviceMonitor::UdevDeviceMonitor(Sink sink) : m_sink(std::move(sink)) {}

// The thread has to be joined before the members go: destroying a joinable std::thread ends the
// program.
UdevDeviceMonitor::~UdevDeviceMonitor() { stop(); }

bool UdevDeviceMonitor::start() {
    m_udev = udev_new();
    // The "udev" source delivers events after the udev daemon has processed them, not straight
    // from the kernel.
    if (m_udev != nullptr) m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor != nullptr) {
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", nullptr);
        // A failure here gives up USB events alone; mount changes can still be watched.
        if (udev_monitor_enable_receiving(m_monitor) < 0) {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
    }
    m_mountTableFd.reset(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    m_wakeFd.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    // One of the two sources is enough, but the wake descriptor is required: without it stop could
    // not end the wait in poll.
    if (!m_wakeFd || (m_monitor == nullptr && !m_mountTableFd)) {
        release();
        return false;
    }
    // Taken after mountinfo is opened, so a mount made in between still raises a signal, and
    // before the thread starts, so the two do not share the set unlocked.
    m_mounted = mountedVolumes();
    m_thread = std::thread([this] { run(); });
    return true;
}

// Can be called again, as the destructor does: with no thread to join and null members, nothing
// happens. It must not be called from the sink, because the monitor thread would then join itself.
void UdevDeviceMonitor::stop() {
    if (m_thread.joinable()) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_wakeFd.get(), &one, sizeof one);
        m_thread.join();
    }
    release();
}

// Runs when no monitor thread exists. The pointers are cleared so that a second call does not drop
// the references twice.
void UdevDeviceMonitor::release() {
    if (m_monitor != nullptr) udev_monitor_unref(m_monitor);
    if (m_udev != nullptr) udev_unref(m_udev);
    m_mountTableFd.reset();
    m_wakeFd.reset();
    m_monitor = nullptr;
    m_udev = nullptr;
}

void UdevDeviceMonitor::run() {
    // The mount table signals a change with POLLPRI; an absent descriptor (-1) is ignored by poll.
    pollfd fds[3] = {
        {m_wakeFd.get(), POLLIN, 0},
        {m_monitor != nullptr ? udev_monitor_get_fd(m_monitor) : -1, POLLIN, 0},
        {m_mountTableFd.get(), POLLPRI, 0},
    };
    for (;;) {
        // A signal can interrupt the wait, which is then simply started again. The timeout of -1
        // means no time limit.
        if (::poll(fds, 3, -1) < 0) continue;
        // Checked first, so that events already waiting are not delivered once a stop was asked
        // for.
        if (fds[0].revents != 0) return;
        if (fds[1].revents & POLLIN) readUdevEvent();
        // The kernel flags a changed mount table with POLLERR as well as POLLPRI. The descriptor
        // itself is not read; the table is listed anew.
        if (fds[2].revents & (POLLPRI | POLLERR)) readMountChange();
    }
}

void UdevDeviceMonitor::readUdevEvent() {
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (device == nullptr) return;
    const char* action = udev_device_get_action(device);
    // Stays -1 for other actions, such as "change" or "bind", which are dropped.
    int removed = -1;
    if (action != nullptr && std::strcmp(action, "add") == 0) removed = 0;
    if (action != nullptr && std::strcmp(action, "remove") == 0) removed = 1;
    if (removed >= 0) {
        if (auto broadcast = broadcastFor(device)) m_sink(DeviceChangeMessage{removed, *broadcast});
    }
    udev_device_unref(device);
}

// Compares two snapshots. Going from "/" and "/mnt/a" to "/" and "/mnt/b" reports "/mnt/a" as
// removed, then "/mnt/b" as arrived. A change that affects no drive, such as a new tmpfs, sends
// nothing, and a volume that came and went between two snapshots goes unseen.
void UdevDeviceMonitor::readMountChange() {
    std::set<std::string> now = mountedVolumes();
    DeviceChangeMessage::tVolumes arrived, left;
    for (const std::string& volume : now) {
        if (!m_mounted.contains(volume)) arrived.mountPoints.push_back(volume);
    }
    for (const std::string& volume : m_mounted) {
        if (!now.contains(volume)) left.mountPoints.push_back(volume);
    }
    m_mounted = std::move(now);
    if (!left.mountPoints.empty()) m_sink(DeviceChangeMessage{1, left});
    if (!arrived.mountPoints.empty()) m_sink(DeviceChangeMessage{0, arrived});
}

// The set merges drives mounted over each other at the same place into one name.
std::set<std::string> UdevDeviceMonitor::mountedVolumes() const {
    std::set<std::string> names;
    for (const VolumeList::tDrive& drive : listMountedDrives()) names.insert(drive.name);
    return names;
}

}  // namespace Orv::GP
