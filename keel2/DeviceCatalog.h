#pragma once

#include "keel2/ProductIds.h"
#include "keel2/USBDeviceFilter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// ---- The catalog's filters, process-wide constants that the rows refer to

inline constexpr USBDeviceFilter kGenericUsbFilter{USBDeviceFilter::Usb, 0, 0, kUsbGuidMagic, "IOUSBDevice"};
inline constexpr USBDeviceFilter kGenericHidFilter{USBDeviceFilter::Hid, 0, 0, kHidGuidMagic, "IOHIDDevice"};
inline constexpr USBDeviceFilter kOrvUsbFilter{USBDeviceFilter::Usb, kVendorId, 0, kUsbGuidMagic, "IOUSBDevice"};
inline constexpr USBDeviceFilter kOrvHidFilter{USBDeviceFilter::Hid, kVendorId, 0, kHidGuidMagic, "IOHIDDevice"};

// The Arden Q32: its HID interface in run-time mode and its interface of the vendor DFU driver,
// which finds it in both modes. The application's scans use the Dfu filter.
inline constexpr USBDeviceFilter kArdenQHidFilter{USBDeviceFilter::Hid, kVendorId, kRuntimeProductId, kHidGuidMagic,
                                                  "IOHIDDevice"};
inline constexpr USBDeviceFilter kArdenQDfuFilter{USBDeviceFilter::Dfu, kVendorId, kRuntimeProductId, kOrvDfuGuidMagic,
                                                  "IOUSBDevice"};

// One row of the catalog: a product of the maker, or a generic class of devices.
struct ProductRecord {
    struct tExtra {
        uint32_t value1;
        uint16_t value2;
        uint16_t value3;
        uint8_t value4;
        uint32_t value5;
        uint16_t value6;
    };

    std::vector<std::string> names;  // display name first, then short and other names
    std::vector<const USBDeviceFilter*> filters;
    uint16_t productId;  // run-time product id; 0 for the generic rows
    uint8_t tag1;
    uint8_t tag2;
    std::optional<std::string> reportLayout;
    tExtra extra;
};

// The read-only catalog of the maker's products, built once during static initialisation.
class DeviceCatalog {
public:
    static const std::vector<ProductRecord>& products();

    // The first row with that product id whose first filter has that vendor id: its first filter
    // for kind 0, else its first filter of that kind, going on to later rows when it has none.
    // Nothing when either id is 0.
    static const USBDeviceFilter* findFilter(uint16_t vendorId, uint16_t productId, uint32_t kind);
    // The same without the vendor test.
    static const USBDeviceFilter* findFilterByProductId(uint16_t productId, uint32_t kind);

    // Whether a GUID text names the class of one of the two catalog filters whose devices must
    // always have their identity checked.
    static bool isIdentityCheckedClass(const FixedString<38>& interfaceGuid);
};

}  // namespace Orv::Keel2
