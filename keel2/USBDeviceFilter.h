#pragma once

#include "keel2/FixedString.h"

#include <cstdint>

namespace Orv::Keel2 {

// Selects devices: which interface class to list, how to read a found device's identity, and
// which ids it must report (0 = any).
struct USBDeviceFilter {
    enum eKind : uint32_t {
        Usb = 0,                     // generic USB device: descriptor request, path as fallback
        Driver = 1,                  // vendor USB driver: descriptor request only
        Hid = 2,                     // HID interface: HID attributes
        Dfu = 3,                     // vendor DFU driver: descriptor request only
        DriverWithPathFallback = 4,  // vendor USB driver: descriptor request, path as fallback
    };

    uint32_t kind = Usb;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    FixedString<38> interfaceGuid;  // a magic name below, or "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    FixedString<54> ioKitClass;     // the class name on the other desktop platform; carried only
};

// Magic interface names and the classes they stand for (resolveInterfaceGuid).
inline constexpr FixedString<38> kUsbGuidMagic = "usb-guid-magic";
inline constexpr FixedString<38> kHidGuidMagic = "hid-guid-magic";
inline constexpr FixedString<38> kOrvDfuGuidMagic = "orvdfu-guid-magic";
inline constexpr FixedString<38> kOrvIapGuidMagic = "orviap-guid-magic";
inline constexpr FixedString<38> kOrvBdGuidMagic = "orvbd-guid-magic";

}  // namespace Orv::Keel2
