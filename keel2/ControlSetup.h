#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// A control request as USBDevice::controlTransfer takes it.
struct ControlSetup {
    uint8_t bmRequestType = 0;  // bit 7 direction (1 = device to host), bits 5-6 type, bits 0-1 recipient
    uint8_t bRequest = 0;
    uint16_t wValue = 0;
    uint16_t wIndex = 0;
    uint16_t wLength = 0;
    uint8_t* data = nullptr;   // data stage, may be null
    uint32_t transferred = 0;  // out: bytes received on a device-to-host request
};

}  // namespace Orv::Keel2
