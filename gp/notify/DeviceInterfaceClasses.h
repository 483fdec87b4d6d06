#pragma once

#include "gp/notify/Guid.h"

namespace Orv::GP {

// The device interface classes that the system announces and lists. On Linux the udev monitor
// and the USB driver of Keel2 give USB devices and their interfaces these classes, so a listener
// compares a broadcast's class exactly as it would with the system's own broadcasts.

// The system's generic USB device interface class: one interface per device.
inline constexpr Guid kUsbDeviceInterfaceClass{
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// The HID interface class as the HID class driver reports it: one interface per HID interface.
inline constexpr Guid kHidInterfaceClass{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// The vendor DFU driver's class: one interface per DFU interface (class 0xFE, subclass 1).
inline constexpr Guid kVendorDfuInterfaceClass{
    0x8DAC2119, 0xBA5A, 0x46FD, {0x94, 0x84, 0xF4, 0xE0, 0xC1, 0x71, 0x3F, 0x9F}};

}  // namespace Orv::GP
