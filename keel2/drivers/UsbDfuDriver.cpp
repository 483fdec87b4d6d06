#include "keel2/drivers/UsbDfuDriver.h"

#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceInterfacePath.h"
#include "keel2/ErrorCodes.h"
#include "keel2/Keel2Platform.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Orv::Keel2 {

namespace {

struct DriverState {
    std::mutex mutex;
    std::shared_ptr<UsbTransport> transport;
    // Tells a null transport that was chosen (no bus at all) from one not chosen yet; only the
    // latter makes transport() start libusb.
    bool transportChosen = false;
};

DriverState& state() {
    // Built at the first call, which C++ does exactly once even when threads race for it, so no
    // other static's construction order matters.
    static DriverState instance;
    return instance;
}

std::string narrow(const std::wstring& text) {
    std::string result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        // Paths are plain ASCII; anything else cannot name a device of this driver.
        if (static_cast<uint32_t>(c) > 0x7F) return {};
        result += static_cast<char>(c);
    }
    return result;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

GP::DeviceInterfacePath pathOf(const UsbDeviceSummary& device, int interfaceNumber, const GP::Guid& interfaceClass) {
    GP::DeviceInterfacePath path;
    path.vendorId = device.device.idVendor;
    path.productId = device.device.idProduct;
    path.revision = device.device.bcdDevice;
    path.location = device.location;
    path.interfaceNumber = interfaceNumber;
    path.interfaceClass = interfaceClass;
    return path;
}

// The path names the device as it was listed: once it re-enumerates with other ids (a detach into
// DFU mode, say) the old path no longer names it, as with the system's own paths.
bool names(const GP::DeviceInterfacePath& path, const UsbDeviceSummary& device) {
    return device.location == path.location && device.device.idVendor == path.vendorId &&
           device.device.idProduct == path.productId && device.device.bcdDevice == path.revision;
}

}  // namespace

UsbDfuDriver::TransportGuard::TransportGuard(std::shared_ptr<UsbTransport> transport) {
    std::lock_guard lock(state().mutex);
    m_previous = std::exchange(state().transport, std::move(transport));
    // Marked as chosen even for a null transport, which keeps transport() from creating libusb
    // under the guard. A guard puts back what it found, so nested guards must end in reverse
    // order.
    m_previousChosen = std::exchange(state().transportChosen, true);
}

UsbDfuDriver::TransportGuard::~TransportGuard() {
    std::lock_guard lock(state().mutex);
    state().transport = std::move(m_previous);
    state().transportChosen = m_previousChosen;
}

std::shared_ptr<UsbTransport> UsbDfuDriver::transport() {
    std::lock_guard lock(state().mutex);
    if (!state().transportChosen) {
        // Real devices are reached only when they are asked for, so a simulated run never starts
        // libusb.
        state().transport = Platform::createSystemUsbTransport();
        state().transportChosen = true;
    }
    return state().transport;
}

bool UsbDfuDriver::listInterfaces(const GP::Guid& interfaceClass,
                                  const std::function<void(const std::wstring&)>& visitor, const UsbContext& context) {
    std::shared_ptr<UsbTransport> bus = context.bus();
    if (!bus) return false;
    for (const UsbDeviceSummary& device : bus->devices()) {
        if (interfaceClass == GP::kUsbDeviceInterfaceClass) {
            // The number -1 marks a path to the device as a whole rather than to one of its
            // interfaces.
            visitor(widen(pathOf(device, -1, interfaceClass).format()));
            continue;
        }
        for (const UsbInterfaceSummary& interface : device.interfaces) {
            bool listed = (interfaceClass == GP::kVendorDfuInterfaceClass && interface.isDfu()) ||
                          (interfaceClass == GP::kHidInterfaceClass && interface.isHid());
            if (listed) visitor(widen(pathOf(device, interface.number, interfaceClass).format()));
        }
    }
    // True also when nothing was listed: a bus without matching devices is not a missing bus.
    return true;
}

std::string UsbDfuDriver::locationOf(const std::wstring& pathText) {
    // The text alone gives the answer and no bus is asked, so this still works for a device that
    // has left.
    auto path = GP::DeviceInterfacePath::parse(narrow(pathText));
    return path ? path->location : std::string();
}

std::vector<UsbInterfaceSummary> UsbDfuDriver::interfacesOf(const std::wstring& pathText, const UsbContext& context) {
    auto path = GP::DeviceInterfacePath::parse(narrow(pathText));
    std::shared_ptr<UsbTransport> bus = context.bus();
    if (!path || !bus) return {};
    for (UsbDeviceSummary& device : bus->devices()) {
        if (names(*path, device)) return device.interfaces;
    }
    return {};
}

ErrorCode UsbDfuDriver::open(const std::wstring& pathText, std::unique_ptr<DriverHandle>& handle,
                             const UsbContext& context) {
    // Drops the caller's earlier handle before the bus is asked for anything, and leaves it null
    // on the failing returns below.
    handle.reset();
    auto path = GP::DeviceInterfacePath::parse(narrow(pathText));
    if (!path) return ErrorCode::kFileNotFound;
    std::shared_ptr<UsbTransport> bus = context.bus();
    if (!bus) return ErrorCode::kFileNotFound;

    for (UsbDeviceSummary& device : bus->devices()) {
        if (!names(*path, device)) continue;
        DriverHandle::eInterfaceKind kind = DriverHandle::eInterfaceKind::eDevice;
        UsbInterfaceSummary interface;
        if (path->interfaceClass != GP::kUsbDeviceInterfaceClass) {
            bool dfu = path->interfaceClass == GP::kVendorDfuInterfaceClass;
            bool hid = path->interfaceClass == GP::kHidInterfaceClass;
            auto found = std::find_if(device.interfaces.begin(), device.interfaces.end(),
                                      [&](const UsbInterfaceSummary& i) { return i.number == path->interfaceNumber; });
            // The number alone is not enough, the interface must also be of the path's class: if
            // interface 2 is HID, a DFU path to number 2 fails here. So does a path of a class
            // other than the three known ones.
            if (found == device.interfaces.end() || !((dfu && found->isDfu()) || (hid && found->isHid()))) {
                return ErrorCode::kFileNotFound;
            }
            kind = dfu ? DriverHandle::eInterfaceKind::eDfu : DriverHandle::eInterfaceKind::eHid;
            interface = *found;
        }
        std::unique_ptr<UsbTransportDevice> opened;
        // DFU interface 2 passes 2 as the claim; HID interface 2, or the device as a whole, passes
        // -1.
        int claim = kind == DriverHandle::eInterfaceKind::eDfu ? interface.number : -1;
        const ErrorCode result = bus->open(device.location, claim, opened);
        if (result != ErrorCode::kSuccess) return result;
        // This moves the device entry into the handle, so it must come after bus->open has used
        // its location; interface is a copy and does not suffer from the move.
        handle = std::make_unique<DriverHandle>(std::move(device), kind, interface, std::move(opened),
                                                bus->largestControlData(), context.clock);
        return ErrorCode::kSuccess;
    }
    return ErrorCode::kFileNotFound;
}

}  // namespace Orv::Keel2
