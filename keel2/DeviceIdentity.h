#pragma once

#include "gp/notify/Guid.h"
#include "keel2/USBDeviceFilter.h"
#include "keel2/USBDeviceInfo.h"
#include "keel2/UsbContext.h"
#include "keel2/drivers/DriverHandle.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Keel2 {

// Naming and finding USB devices: the interface class a filter lists, the three ways of reading
// a device's identity, and the rule by which a filter accepts a found device. Whatever reaches a
// device does so on the context's bus. Nothing here
// reports errors: a device that cannot be read simply has no identity or empty strings.
class DeviceIdentity {
public:
    // The interface class of a filter: a magic name from the table, or GUID text in registry form.
    static std::optional<GP::Guid> resolveInterfaceGuid(const USBDeviceFilter& filter);

    // The vendor driver's descriptor request on an open handle.
    static std::optional<USBDeviceInfo> readDescriptorIdentity(DriverHandle& handle, bool withStrings);
    // HID attributes and HID strings on an open HID interface.
    static std::optional<USBDeviceInfo> readHidIdentity(DriverHandle& handle, bool withStrings);
    // The numbers that follow "#vid_", "&pid_" and "&rev_" in a lower-case path; 0 when missing.
    static USBDeviceInfo parsePathIdentity(std::wstring_view path);
    // Opens the path, reads the identity as the filter kind prescribes, closes the path.
    static std::optional<USBDeviceInfo> readIdentity(const std::wstring& path, uint32_t kind, bool withStrings,
                                                     const UsbContext& context = {});

    // The paths of the present interfaces of a class, in the driver's order; false only when
    // the list cannot be made.
    static bool listInterfaces(const GP::Guid& interfaceClass, const std::function<void(const std::wstring&)>& visitor,
                               const UsbContext& context = {});

    // Where the device of a path sits (its port), as the path carries it; empty for a path that
    // names no device of the driver.
    static std::string locationOf(const std::wstring& path);
    // The interfaces of the device a path names; none when it is gone.
    static std::vector<UsbInterfaceSummary> interfacesOf(const std::wstring& path, const UsbContext& context = {});

    // Every open of a device path goes through here. Returns 0 or why the path did not open.
    [[nodiscard]] static ErrorCode openPath(const std::wstring& path, std::unique_ptr<DriverHandle>& handle,
                                            const UsbContext& context = {});

    static bool needsIdentityCheck(const USBDeviceFilter& filter);
    static bool acceptDevice(const USBDeviceFilter& filter, bool identityCheck, const std::wstring& path,
                             const UsbContext& context = {});

    // The text of a string descriptor as it arrived: bLength / 2 - 1 UTF-16 units from byte 2,
    // never past the bytes received, cut at the first NUL, invalid sequences skipped.
    static std::string decodeStringDescriptor(std::span<const uint8_t> received);
};

}  // namespace Orv::Keel2
