#pragma once

#include <cstdint>
#include <string>

namespace Orv::Keel2 {

// A USB device's identity. The texts are UTF-8 and empty when the device does not report them.
struct USBDeviceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t revision = 0;  // bcdDevice, or the HID version number
    std::string manufacturer;
    std::string product;
    std::string serialNumber;

    friend bool operator==(const USBDeviceInfo&, const USBDeviceInfo&) = default;
};

}  // namespace Orv::Keel2
